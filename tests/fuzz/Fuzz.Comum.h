#pragma once
// What the fuzz targets share. Each target is one file defining LLVMFuzzerTestOneInput; it runs under
// libFuzzer (scripts/fuzz) and, linked with Fuzz.Reproducao.cpp, as an ordinary test over its corpus.
// A target returns normally for every input the code under test handles (refusing it with EZelpo
// included) and aborts through TFuzz::DoFalhar when a property that must hold is broken.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho);

class TFuzz {
 public:
  // The process' QCoreApplication (SQL drivers and file watching want one), created on first use.
  static void DoIniciarQt();

  // A scratch folder for the whole process, made the executable's folder (Log/ lands in it), with a
  // fixed MONITORZELPO_CHAVE when none is set. In memory (/dev/shm) when the machine has it: the targets
  // write files on every input. Removed at exit.
  static QString Pasta();

  // Makes Pasta() the working directory (where Config.ini is read) while it lives. Only for the span of
  // one input: libFuzzer resolves the relative paths it was given between inputs.
  class TNaPasta {
   public:
    TNaPasta();
    ~TNaPasta();
    TNaPasta(const TNaPasta&) = delete;
    TNaPasta& operator=(const TNaPasta&) = delete;

   private:
    QString FAnterior;
  };

  static QByteArray ToBytes(const uint8_t* aDados, size_t aTamanho);

  // Reports a broken property with the input's text and aborts, so libFuzzer keeps the input.
  [[noreturn]] static void DoFalhar(const QString& aMotivo);
};
