#pragma once
// The migration page tsMigracao: the header with "VOLTAR" (sImage6) and "Migração dos Dados", the
// register check boxes by group (a group box ticks or clears all its members; the group "Produtos" is
// itself a choice: the products and their pictures), the red notes naming what a register depends on,
// the history boxes shown permanently disabled, the send button AdvGlowButton1, the status line
// lblStatusExport and under it, in red, the last send's failed registers (lblErrosExport, "N cadastro(s)
// com erro: ..."). The page only collects the choice; the window starts the send.
#include <QStringList>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TRotuloClicavel;

class TPaginaMigracao : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaMigracao(QWidget* aPai = nullptr);

  // The names of the registers of the migration list (TMigracao's), in the list's order (the order of
  // sending): "clientes", "fornecedores", ..., "produtos" (the products, then their pictures), ...
  static const QStringList& RegistrosMigracao();
  // The ticked registers, in the list's order.
  QStringList ToRegistros() const;
  // The box that selects a register of the list (the group box for "produtos").
  QCheckBox* ToCaixa(const QString& aRegistro) const;

  // While a send is under way the send button reads "Cancelar envio" (the window stops the send when
  // it is pressed) and "VOLTAR" is disabled.
  void DoSetEnviando(bool aEnviando);

  TRotuloClicavel* sImage6;
  QPushButton* AdvGlowButton1;
  QLabel* lblStatusExport;
  QLabel* lblErrosExport;

 signals:
  void EnviarSolicitado(const QStringList& aRegistros);

 private:
  struct TCaixaRegistro {
    QString Registro;
    QCheckBox* Caixa;
  };
  std::vector<TCaixaRegistro> FCaixas;
};
