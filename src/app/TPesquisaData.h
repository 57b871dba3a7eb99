#pragma once
// The global search: one query over transactions, open scheduled bills and incomes and the
// three kinds of contacts, rebuilt for each text typed in the main window's search box.
// The text reaches the query only through its parameters; "%" and "_" typed keep acting
// as wildcards.

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

class THIBQuery;
class TDataSetModel;

// The kinds of result; each one's value is the query's TIPO_REC.
enum TFiltrosPesquisa {
    fpLancamentos = 0,
    fpCPagar = 1,
    fpCReceber = 2,
    fpClientes = 3,
    fpFornecedores = 4,
    fpColaboradores = 5,
};

// A set of kinds of result.
class TFiltroPesquisa
{
public:
    TFiltroPesquisa() = default;
    TFiltroPesquisa(std::initializer_list<TFiltrosPesquisa> aKinds)
    {
        for (TFiltrosPesquisa k : aKinds)
            FBits |= 1u << k;
    }
    static TFiltroPesquisa Todos()
    {
        return {fpLancamentos, fpCPagar, fpCReceber, fpClientes, fpFornecedores, fpColaboradores};
    }
    bool Contem(int aTipoRec) const { return aTipoRec >= 0 && aTipoRec < 32 && (FBits >> aTipoRec & 1u); }
    bool operator==(const TFiltroPesquisa &o) const { return FBits == o.FBits; }

private:
    unsigned FBits = 0;
};

// The parameters a search text gives; a value not taken stays null, so its comparisons
// never hold.
struct TParametrosPesquisa
{
    QVariant pStr;    // "%" + text + "%"
    QVariant pDate;   // the text as a date (dd/MM/yyyy, dd/MM/yy)
    QVariant pCurr;   // the text as a Brazilian number ("150,00", "1.500")
    QVariant pCPF;    // eleven characters once points and hyphens are gone
    QVariant pCNPJ;   // the text without its punctuation, under 20 characters as typed
    QVariant pStr20;  // the text, up to 20 characters as typed

    static TParametrosPesquisa De(const QString &aTexto, const QDate &aHoje = QDate::currentDate());
};

class TPesquisaData : public QObject
{
    Q_OBJECT
public:
    explicit TPesquisaData(QObject *parent = nullptr);
    ~TPesquisaData() override;

    // Runs the search; every kind is always fetched (the results screen filters them).
    void DoPesquisa(const QString &aTexto, const TFiltroPesquisa &aFiltroPesquisa);

    THIBQuery *qrPesquisa;
    // Feeds the results grid.
    TDataSetModel *dsPesquisa;
};

// The one global instance (set while a TPesquisaData exists).
extern TPesquisaData *PesquisaData;
