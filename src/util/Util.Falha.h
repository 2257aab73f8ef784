#pragma once
// The words a store owner reads when something fails. A failure's message is written for the logs: a
// database driver's own text ("password authentication failed for user ...") behind the layers' tags
// ("[SEND PRODUTOS] [ENVIA REQUEST] ..."). A box opens instead with one plain Portuguese sentence of what
// failed and what to check, and keeps the message itself under "Detalhes"; the memo and the logs keep the
// message as it is. Used by the front ends when they show an error box.
#include <QString>

struct TFalhaExplicada {
  QString Frase;     // what failed and what to check; the message itself when it was plain already
  QString Detalhes;  // the technical message (without a leading "ERRO: "); empty for a plain message
};

class TUtilFalha {
 public:
  // A message is technical when it carries a layer's tag or a cause this recognises (server off, wrong
  // password, file or database missing, the platform out of reach); any other message is left as it is.
  static TFalhaExplicada ToExplicacao(const QString& aMensagem);
  // Only the sentence of the cause and what to check ("Confira se o servidor ... está ligado ..."); empty
  // when no cause is recognised. For a caller that already says what failed.
  static QString ToVerificacao(const QString& aMensagem);
};
