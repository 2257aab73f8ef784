#pragma once
// Base64 as the platform expects it: standard alphabet, padded, the UTF-8 bytes of a text, with CR LF
// after every 76 output characters (the device token in "X-Token" and in bodies, users' logins).
#include <QByteArray>
#include <QString>

class TUtilBase64 {
public:
  static QString ToBase64(const QString& aTexto);          // UTF-8 bytes, CR LF every 76 characters
  static QString ToBase64Bytes(const QByteArray& aBytes);  // the same for raw bytes
  static QString DeBase64(const QString& aBase64);         // ignores line breaks; decodes UTF-8
  static QByteArray DeBase64Bytes(const QString& aBase64);
};
