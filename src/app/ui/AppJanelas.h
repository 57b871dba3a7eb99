#pragma once
// What the product's small windows share: the maker's name and support page (settings),
// the rights line, the bottom button bar and placing a window over its owner.

#include <QString>

class QBoxLayout;
class QColor;
class QFont;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class TznButton;

// The maker's name (setting "NomeFabricante" of section "settings", "Ostrel" when absent).
QString NomeFabricante();
// The maker's support page (setting "PaginaSuporte"); empty when not set.
QString PaginaSuporte();
// The maker's support contacts, settings of section "settings" with no value built in:
// "SuporteTelefone1", "SuporteTelefone2", "SuporteChat", "SuporteEmail"; empty when not set.
// The maker's site is TSettings::SiteFabricante.
QString SettingSuporte(const QString &aChave);
// "© <year> <maker>. " as the splash and the about box show it.
QString TextoDireitos();

// A dialog button of the kit in the look of the product's windows; a modal result of 0
// leaves the dialog open.
TznButton *NovoBotaoDialogo(QWidget *aParent, const QString &aCaption, const QString &aName, int aModalResult,
                            bool aDefault = false);
// A bottom strip with a top rule; buttons go in its layout.
QWidget *NovaBarraInferior(QWidget *aParent, QBoxLayout **aLayout);
QFont FonteTamanho(int aPointSize, bool aBold = false);
// A wrapping text with its object name; in aTamanho points, bold when aNegrito, when given.
QLabel *NovoTexto(const QString &aNome, const QString &aTexto, QWidget *aParent, int aTamanho = 0,
                  bool aNegrito = false);
// A new page of a wizard at the end of aPaginas, with the wizards' margins; its layout.
QVBoxLayout *NovaPaginaAssistente(QStackedWidget *aPaginas, const QString &aNome, QWidget **aPagina = nullptr);
void PintarFundo(QWidget *aWidget, const QColor &aColor);
// Centres aWindow over aOwner, or over the screen when there is no owner.
void CentralizarJanela(QWidget *aWindow, QWidget *aOwner);
