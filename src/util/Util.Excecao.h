#pragma once
// The one exception type of the program. Every layer that catches an error raises a new one whose
// message is its bracketed tag followed by the caught message, so tags nest outermost first.
#include <QString>
#include <QByteArray>
#include <exception>

class EZelpo : public std::exception {
public:
  explicit EZelpo(const QString& aMensagem) : FMensagem(aMensagem), FUtf8(aMensagem.toUtf8()) {}
  const QString& Mensagem() const noexcept { return FMensagem; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMensagem;
  QByteArray FUtf8;
};

// The message of any caught exception as text (ours keep their 16-bit text intact).
inline QString ToMensagem(const std::exception& e) {
  if (auto z = dynamic_cast<const EZelpo*>(&e)) return z->Mensagem();
  return QString::fromUtf8(e.what());
}

// Raises again with a tag in front: "[TAG] " + caught message. Use inside a catch block.
[[noreturn]] inline void DoRelancar(const QString& aPrefixo, const std::exception& e) {
  throw EZelpo(aPrefixo + ToMensagem(e));
}
