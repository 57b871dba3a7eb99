// The pivot model: rows sorted by their fields with an outer field's text on the first row
// of its run, columns sorted by value with their header text, sums per cell, the total row
// and total columns with their captions, several data fields, negative values in red and
// empty cells where no record fell.

#include "reports/TModeloPivo.h"

#include <QtTest>

namespace {

QStringList linhaTexto(const TModeloPivo &m, int r)
{
    QStringList t;
    for (int c = 0; c < m.columnCount(); ++c)
        t << m.index(r, c).data().toString();
    return t;
}

QStringList cabecalhos(const TModeloPivo &m)
{
    QStringList t;
    for (int c = 0; c < m.columnCount(); ++c)
        t << m.headerData(c, Qt::Horizontal).toString();
    return t;
}

QList<TModeloPivo::Registro> registros()
{
    const QDate jan(2024, 1, 31), fev(2024, 2, 29);
    return {
        {{"Poupança", "Reserva"}, fev, {100, 10}},
        {{"Conta corrente", "Banco B"}, jan, {-20.5, 1}},
        {{"Conta corrente", "Banco A"}, fev, {300, 2}},
        {{"Conta corrente", "Banco A"}, jan, {250, 3}},
        {{"Conta corrente", "Banco A"}, jan, {50, 4}},   // summed into the same cell
    };
}

} // namespace

class tst_TModeloPivo : public QObject
{
    Q_OBJECT
private slots:
    void umCampoDeDados();
    void tresCamposETotais();
    void vazio();
};

void tst_TModeloPivo::umCampoDeDados()
{
    TModeloPivo m;
    m.SetCamposLinha({"Tipo de Conta", "Conta"});
    m.SetCamposDados({"Saldo"});
    m.SetCampoColuna("Data", [](const QVariant &v) { return v.toDate().toString("dd/MM/yyyy"); });
    m.SetTotalLinhas(true, "Saldo do período");
    m.SetRegistros(registros());

    QCOMPARE(cabecalhos(m), (QStringList{"Tipo de Conta", "Conta", "31/01/2024", "29/02/2024"}));
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(linhaTexto(m, 0), (QStringList{"Conta corrente", "Banco A", "300,00", "300,00"}));
    QCOMPARE(linhaTexto(m, 1), (QStringList{"", "Banco B", "(20,50)", ""}));
    QCOMPARE(linhaTexto(m, 2), (QStringList{"Poupança", "Reserva", "", "100,00"}));
    QCOMPARE(linhaTexto(m, 3), (QStringList{"Saldo do período", "", "279,50", "400,00"}));
    // The outer field's run, for the view's spans.
    QCOMPARE(m.Vao(0, 0), 2);
    QCOMPARE(m.Vao(1, 0), 0);
    QCOMPARE(m.Vao(2, 0), 1);
    QCOMPARE(m.Vao(0, 1), 1);
    QCOMPARE(m.index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(185, 0, 0));
    QVERIFY(!m.index(0, 2).data(Qt::ForegroundRole).isValid());
    QVERIFY(!m.index(1, 3).data(TModeloPivo::ValorRole).isValid());
    QCOMPARE(m.Valor(0, 0).toDouble(), 300.0);
    m.SetFormato("#,#,#,#,#,0;(#,#,#,#,#,0)");
    QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("300"));
}

void tst_TModeloPivo::tresCamposETotais()
{
    TModeloPivo m;
    m.SetCamposLinha({"Conta"});
    m.SetCamposDados({"Receitas", "Despesas", "Saldo"});
    m.SetCampoColuna("Data", [](const QVariant &v) { return v.toDate().toString("MM/yyyy"); });
    m.SetTotalLinhas(true, "Total");
    m.SetTotalColunas(true, "Total");
    QList<TModeloPivo::Registro> r;
    for (const TModeloPivo::Registro &x : registros())
        r.append({{x.Linha.at(1)}, x.Coluna, {x.Valores.at(0), x.Valores.at(1), x.Valores.at(0) - x.Valores.at(1)}});
    m.SetRegistros(r);
    QCOMPARE(cabecalhos(m), (QStringList{"Conta", "01/2024\nReceitas", "01/2024\nDespesas", "01/2024\nSaldo",
                                         "02/2024\nReceitas", "02/2024\nDespesas", "02/2024\nSaldo", "Total\nReceitas",
                                         "Total\nDespesas", "Total\nSaldo"}));
    QCOMPARE(linhaTexto(m, 0), (QStringList{"Banco A", "300,00", "7,00", "293,00", "300,00", "2,00", "298,00", "600,00",
                                            "9,00", "591,00"}));
    QCOMPARE(linhaTexto(m, 3).first(), QStringLiteral("Total"));
    QCOMPARE(linhaTexto(m, 3).last(), QStringLiteral("659,50"));
    QCOMPARE(m.Valor(m.LinhaTotal(), -1, 1).toDouble(), 20.0);
}

void tst_TModeloPivo::vazio()
{
    TModeloPivo m;
    m.SetCamposLinha({"Tipo de Conta", "Conta"});
    m.SetTotalLinhas(true, "Saldo do período");
    m.SetRegistros({});
    // No total row without rows: the preview sees an empty table.
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 2);
}

QTEST_GUILESS_MAIN(tst_TModeloPivo)
#include "tst_TModeloPivo.moc"
