// Chart items and cost centres as objects: full names, parents and types.
#include "accounts/TCentroDeCusto.h"
#include "accounts/TPlanoDeConta.h"

#include <QTest>

// Checks how chart items and cost centres behave as in-memory objects. Each test builds its own
// objects through the static factories, links some of them with AdicionarFilho, and compares the
// names, parents, types or states that result. No fixture is shared, so the slots don't depend on
// each other's order; only tipoPorNumero needs its _data slot, which Qt Test runs first to supply
// the rows.
class tst_TPlanoDeConta : public QObject
{
    Q_OBJECT

private slots:
    void nomeCompletoDaRaizAoItem();
    void adicionarFilhoRecusaNuloEOProprio();
    void tipoPorNumero_data();
    void tipoPorNumero();
    void estadoDosObjetos();
    void centroDeCusto();
};

void tst_TPlanoDeConta::nomeCompletoDaRaizAoItem()
{
    auto despesa = TPlanoDeConta::ReCreate(2, QStringLiteral("Despesa"), nullptr, pctDespesa);
    auto casa = TPlanoDeConta::CriarDespesa(10, QStringLiteral("Casa"));
    auto luz = TPlanoDeConta::CriarDespesa(11, QStringLiteral("Luz"));
    // The first link sets casa under despesa and the second luz under casa, so luz's name is built
    // from two ancestors, root first, joined by colons.
    QVERIFY(despesa->AdicionarFilho(casa.get()));
    QVERIFY(casa->AdicionarFilho(luz.get()));
    QCOMPARE(luz->NomeCompleto(), QStringLiteral("Despesa:Casa:Luz"));
    QCOMPARE(casa->NomeCompleto(), QStringLiteral("Despesa:Casa"));
    QCOMPARE(despesa->NomeCompleto(), QStringLiteral("Despesa"));
    QCOMPARE(luz->Pai(), casa.get());

    // A loop made by hand ends at the first object seen twice.
    QVERIFY(luz->AdicionarFilho(despesa.get()));
    // despesa now has luz as parent, so the climb goes luz, casa, despesa and meets luz again;
    // stopping there gives the same text as before the loop.
    QCOMPARE(luz->NomeCompleto(), QStringLiteral("Despesa:Casa:Luz"));
}

void tst_TPlanoDeConta::adicionarFilhoRecusaNuloEOProprio()
{
    auto pai = TPlanoDeConta::CriarReceita(1, QStringLiteral("Receita"));
    auto item = TPlanoDeConta::CriarReceita(5, QStringLiteral("Salário"));
    QVERIFY(pai->AdicionarFilho(item.get()));
    QVERIFY(!item->AdicionarFilho(item.get()));
    QVERIFY(!item->AdicionarFilho(nullptr));
    // The two refused calls must leave the earlier link to pai untouched.
    QCOMPARE(item->Pai(), pai.get());
}

void tst_TPlanoDeConta::tipoPorNumero_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("tipo");
    QTest::addRow("1 despesa") << 1 << int(pctDespesa);
    QTest::addRow("0 receita") << 0 << int(pctReceita);
    // Only 1 gives pctDespesa; 2 and -1 show that other numbers fall to pctReceita instead of
    // failing.
    QTest::addRow("2 receita") << 2 << int(pctReceita);
    QTest::addRow("-1 receita") << -1 << int(pctReceita);
}

void tst_TPlanoDeConta::tipoPorNumero()
{
    QFETCH(int, numero);
    QFETCH(int, tipo);
    QCOMPARE(int(TPlanoDeConta::PCTypeFromInt(numero)), tipo);
    // The factory must agree with the bare conversion above for the same number.
    auto item = TPlanoDeConta::CriarFromInt(3, QStringLiteral("X"), numero);
    QCOMPARE(item->TipoAsInteger(), tipo);
    QCOMPARE(item->Pai(), nullptr);
}

void tst_TPlanoDeConta::estadoDosObjetos()
{
    // ReCreate stands for an object that already exists, so it starts unchanged, while the other
    // factories start as new.
    QCOMPARE(TPlanoDeConta::ReCreate(4, QStringLiteral("Lido"), nullptr, pctReceita)->State(), esUnchanged);
    QCOMPARE(TPlanoDeConta::CriarDespesa(4, QStringLiteral("Novo"))->State(), esNew);
    QVERIFY(!TPlanoDeConta::CriarDespesa(4, QStringLiteral("Novo"))->TemDep());
    QCOMPARE(TCentroDeCusto::Create(4, QStringLiteral("Obra"), nullptr)->State(), esNew);
}

void tst_TPlanoDeConta::centroDeCusto()
{
    auto obra = TCentroDeCusto::Create(1, QStringLiteral("Obra"), nullptr);
    auto material = TCentroDeCusto::Create(2, QStringLiteral("Material"), obra.get());
    QCOMPARE(material->NomeCompleto(), QStringLiteral("Obra:Material"));
    QVERIFY(!material->AdicionarFilho(material.get()));
    QVERIFY(!material->AdicionarFilho(nullptr));
    // Created with no parent and linked afterwards, cimento must get the same kind of full name as
    // material, whose parent was given at creation.
    auto cimento = TCentroDeCusto::Create(3, QStringLiteral("Cimento"), nullptr);
    QVERIFY(material->AdicionarFilho(cimento.get()));
    QCOMPARE(cimento->NomeCompleto(), QStringLiteral("Obra:Material:Cimento"));
}

QTEST_APPLESS_MAIN(tst_TPlanoDeConta)
#include "tst_TPlanoDeConta.moc"
