#pragma once
// The import's progress window: borderless, on top, centred on the main window; a reading
// page ("Aguarde, lendo arquivo...") and a progress page with the file's total and the row
// being written. It repaints itself directly, at most every 50 ms and on the last row, so
// that no event is processed while the import writes.

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QStackedWidget;

class TImportacaoProgressoForm : public QWidget
{
    Q_OBJECT
public:
    // The reading page; the window is made when needed.
    static void LendoArquivo();
    // The progress page with the totals.
    static void Exibir(int aTotalRegistros, int aTotalImportados);
    static void AtualizarProgresso(int aTotalRegistros, int aTotalImportados);
    // Closes and frees the window.
    static void Fechar();
    // The window while it exists (tests).
    static TImportacaoProgressoForm *Instancia();

    QStackedWidget *pgcProgresso;
    QWidget *tsLendo;
    QWidget *tsProgresso;
    QLabel *lbLendo;
    QLabel *lbTotalCaption;
    QLabel *lbTotal;
    QLabel *lbProgresso;

private:
    explicit TImportacaoProgressoForm(QWidget *owner);
    static TImportacaoProgressoForm *Obter();
    void Mostrar(int aPagina);

    QElapsedTimer FUltimaPintura;
};
