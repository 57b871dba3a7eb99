#pragma once
// Reports laid out band by band down A4 pages: a page header and footer on every page, a
// title band on the first page, the column header on every page, one detail band per
// record with child bands printed on a condition, and a summary after the last record.
// A band that does not fit the rest of the page opens the next one; a band may also ask
// for a new page before it. Heights are in millimetres; a band draws in the units of the
// page routine (1/96 inch) within the rectangle it is given. The report prints even when
// it has no records.

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

class TBandasRelatorio
{
public:
    enum class TipoBanda { CabecalhoPagina, Titulo, CabecalhoColunas, Detalhe, Filha, Resumo, RodapePagina };

    // Where printing stands while a band is drawn.
    struct Contexto
    {
        int Pagina = 1;         // from 1
        int Registro = -1;      // the current record, -1 outside the detail
        int Registros = 0;
    };

    struct Banda
    {
        TipoBanda Tipo = TipoBanda::Detalhe;
        double Altura = 6;      // millimetres
        std::function<void(QPainter &, const QRectF &, const Contexto &)> Desenhar;
        // Printed only when it answers true (child bands, optional lines); always when unset.
        std::function<bool(const Contexto &)> Imprimir;
        // Its height when it varies with the record; Altura when unset.
        std::function<double(const Contexto &)> AlturaVariavel;
        bool QuebraAntes = false;   // starts a new page (unless the page is still empty)
    };

    QList<Banda> Bandas;
    QPageLayout Pagina;
    // How many records there are, and the move to one before its bands print.
    std::function<int()> Registros;
    std::function<void(int)> IrPara;

    TBandasRelatorio();
    Banda &Adicionar(TipoBanda aTipo, double aAltura,
                     std::function<void(QPainter &, const QRectF &, const Contexto &)> aDesenhar);

    // Draws every page onto the device in its page layout; the number of pages drawn (0 when
    // the device could not be painted on).
    int Desenhar(QPagedPaintDevice &aDevice) const;

    // Millimetres in the page routine's units.
    static double Unidades(double aMilimetros) { return aMilimetros * 96.0 / 25.4; }
};
