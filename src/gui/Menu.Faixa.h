#pragma once
// The ribbon-like command bar of the main window: one tab "MENU" with three groups, in order: the
// synchronization commands (" Sincronização Geral" large, " Loja -> Servidor ", " Servidor -> Loja "),
// the pages (" Configurações", " Migração"), and " Atualizar Monitor" and "Encerrar Monitor", both
// large. The captions keep their leading and trailing blanks.
#include <QTabWidget>

class QToolButton;

class TFaixaMenu : public QTabWidget {
  Q_OBJECT
 public:
  explicit TFaixaMenu(QWidget* aPai = nullptr);

  QToolButton* btnMenuSincronizacaoGeral;
  QToolButton* btnMenuLojaToServidor;
  QToolButton* btnMenuServidorToLoja;
  QToolButton* btnMenuConfiguracao;
  QToolButton* btnMenuMigracao;
  QToolButton* btnMenuAtualizacao;
  QToolButton* btnMenuSair;
};
