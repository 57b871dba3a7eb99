// The previous generation's row maps: old rows in, today's columns and conversions out, and
// the statement each row is written with (named parameters only, never a value in the text).

#include "data/Backup.TableData.h"
#include "data/Relations.Classes.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

// Marks a column the written row must not have.
const QVariant kAusente = QStringLiteral("<ausente>");

// Picks the field type from the variant's own type. An invalid variant such as nulo matches no
// case and goes in as ftString, so null old columns reach the row as strings without a value.
TFieldType tipoDe(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: return TFieldType::ftInteger;
    case QMetaType::Double: return TFieldType::ftFloat;
    case QMetaType::QDate: return TFieldType::ftDate;
    case QMetaType::QDateTime: return TFieldType::ftDateTime;
    default: return TFieldType::ftString;
    }
}

// An old row, as the import builds it: every column through the class's maps.
std::unique_ptr<TRelation> linha(const QString &aClasse, const QList<QVariantList> &aColunas)
{
    // Both pointer arguments are null, so the row has to take its columns and build its statement
    // without them.
    auto r = RegistroRelacoes::CriarRelacao(aClasse, nullptr, nullptr);
    for (const QVariantList &c : aColunas) {
        // value(1) gives an invalid QVariant when a pair has only a name, the same as nulo, while
        // at(0) below requires the name to be there.
        const QVariant valor = c.value(1);
        r->LerColuna(c.at(0).toString(), tipoDe(valor), valor);
    }
    return r;
}

// Reads the IDs in list order, so one comparison shows the order, the rows added and the rows
// dropped.
QList<qint64> ids(const TRelations &aLista)
{
    QList<qint64> out;
    for (const auto &r : aLista.Relations)
        out << r->FindField(QStringLiteral("ID"))->AsInteger();
    return out;
}

// An invalid variant. As an old value it means a null column; as an expected value it means the
// column is written and is null, which differs from kAusente, where the column is not written.
const QVariant nulo = QVariant();

} // namespace

// Builds old rows by class name, lets the row list order and convert them, and compares the fields
// or the written values with what today's tables expect. The rows live only in memory, so no data
// file is opened. The data-driven pair covers single rows, and the two placement tests cover whole
// lists, where a row's position depends on its parent.
class tst_Relations : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. CriarRelacao and CriarRelacoes find classes by their
    // registered names, so each test here depends on this call.
    void initTestCase() { RegistrarClassesRelacao(); }
    void everyKindHasRegisteredClasses();
    void unknownClassIsAnError();
    void maps_data();
    void maps();
    void statementBindsValuesByName();
    void chartPlacesParentsFirstUnderTheRoots();
    void costCentresPlaceParentsFirstAndDropNegatives();
};

// Goes from import kind to class names through TBackupTableData, and from there to objects through
// the registry, so a kind whose names do not match a registered class fails here.
void tst_Relations::everyKindHasRegisteredClasses()
{
    const QList<QPair<TImportTypes, QString>> tabelas = {
        {TImportTypes::itPlanConta, "PLAN_CONTA"},       {TImportTypes::itClientes, "CLIENTE"},
        {TImportTypes::itPotencial, "POTENCIAL"},        {TImportTypes::itCatCliente, "CATEGORIA_CLI"},
        {TImportTypes::itCargo, "CARGO"},                {TImportTypes::itTipoConta, "TIPOCONTA"},
        {TImportTypes::itConta, "CONTA"},                {TImportTypes::itLancamento, "LANCAMENTOS"},
        {TImportTypes::itCCusto, "CENTRO_CUSTO"},        {TImportTypes::itTipoDoc, "TIPODOCUMENTO"},
        {TImportTypes::itTipoPag, "TIPOPAGAMENTO"},      {TImportTypes::itProgramacao, "PROGRAMACAO"},
        {TImportTypes::itTransferencia, "TRANSFERENCIA"}, {TImportTypes::itEstado, "ESTADO"},
        {TImportTypes::itCidade, "CIDADE"},              {TImportTypes::itMoeda, "MOEDA"},
        {TImportTypes::itHistoricoProg, "HISTORICO_PROG"}, {TImportTypes::itEmpresa, "EMPRESA"},
        {TImportTypes::itFaturaConta, "FATURA_CONTA"},   {TImportTypes::itLancamentoDiv, "LANCAMENTOS_DIV"},
        {TImportTypes::itProgRecDiv, "PROGRAMACAO_DIV"}, {TImportTypes::itProgDespDiv, "PROGRAMACAO_DIV"},
    };
    // There are 22 kinds but 21 tables, as the income and expense splits both go to
    // PROGRAMACAO_DIV. A new kind needs a line in the list and a new count.
    QCOMPARE(tabelas.size(), 22);
    for (const auto &[tipo, tabela] : tabelas) {
        const QString classe = TBackupTableData::ClasseRelacao(tipo);
        auto r = RegistroRelacoes::CriarRelacao(classe, nullptr, nullptr);
        QCOMPARE(r->NomeTabela(), tabela);
        // value() gives an empty string for a missing entry, so a class that forgot to map ID
        // fails here too. The class name is the failure message, since the table alone would not
        // tell the two split kinds apart.
        QVERIFY2(r->Fields.value(QStringLiteral("ID")) == QStringLiteral("ID"), qPrintable(classe));
        QVERIFY(RegistroRelacoes::CriarRelacoes(TBackupTableData::ClasseRelacoes(tipo)));
    }
    QCOMPARE(TBackupTableData::ClasseRelacao(TImportTypes::itProgramacao), QStringLiteral("TRelProgramacao"));
    QCOMPARE(TBackupTableData::ClasseRelacoes(TImportTypes::itTransferencia), QStringLiteral("TRelsTransferencia"));
}

void tst_Relations::unknownClassIsAnError()
{
    // A plain try block is used because the text of the error is compared too, not only its type.
    try {
        RegistroRelacoes::CriarRelacao(QStringLiteral("TRelInexistente"), nullptr, nullptr);
        QFAIL("no error");
    } catch (const std::runtime_error &e) {
        // The expected text comes from the registry's own template with the class name filled in,
        // so rewording the message does not break the test.
        QCOMPARE(QString::fromUtf8(e.what()), RegistroRelacoes::MsgNaoRegistrada.arg("TRelInexistente"));
    }
}

// One old row of a class (with its row list's conversions), and what the written row holds.
void tst_Relations::maps_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("lista");
    // Each inner list is a pair of old column name and value. The pairs in esperado use the new
    // names; columns left out of them are not compared, apart from the two stamps that maps()
    // looks for in each case.
    QTest::addColumn<QList<QVariantList>>("antigo");
    QTest::addColumn<QList<QVariantList>>("esperado");
    using L = QList<QVariantList>;

    // AGENCIA is written under its new name and no longer under the old one, and COLUNA_QUALQUER,
    // which has no map, is dropped. MOEDA_ID 1 and SOMA_SALDO 1 appear without any old column of
    // those names.
    QTest::newRow("conta: AGENCIA_DIG null stays null, defaults fill the rest")
        << "TRelConta" << "TRelations"
        << L{{"ID", 10}, {"NOME", "Banco"}, {"AGENCIA", "0001"}, {"AGENCIA_DIG", nulo}, {"INATIVO", nulo},
             {"INCPREVISAOFIN", 0}, {"COLUNA_QUALQUER", 5}}
        << L{{"DIG_NUM_AGENCIA", nulo}, {"NUM_AGENCIA", "0001"}, {"INATIVO", 0}, {"SHOW_PROJ_PROG", 0},
             {"MOEDA_ID", 1}, {"SOMA_SALDO", 1}, {"EMITE_BOLETO", 0}, {"COLUNA_QUALQUER", kAusente},
             {"AGENCIA", kAusente}};
    // The old STATUS packs two facts in two digits. In these cases the tens digit less one is the
    // new STATUS, and a last digit of 1 or 3 means reconciled: 23 gives 1 and 1, 12 gives 0 and 0,
    // 31 gives 2 and 1.
    QTest::newRow("movconta: STATUS 23 gives 1 and 1")
        << "TRelLancamento" << "TRelations" << L{{"ID", 1}, {"TIPO", 1}, {"STATUS", 23}}
        << L{{"STATUS", 1}, {"RECONCILIADO", 1}, {"TRANSFERENCIA", 0}, {"IMPORTADO", 1}, {"TEM_DIVIDIDO", 0}};
    QTest::newRow("movconta: STATUS 12 gives 0 and 0")
        << "TRelLancamento" << "TRelations" << L{{"ID", 1}, {"TIPO", 0}, {"STATUS", 12}}
        << L{{"STATUS", 0}, {"RECONCILIADO", 0}, {"TRANSFERENCIA", 0}};
    QTest::newRow("movconta: STATUS 31 gives 2 and 1")
        << "TRelLancamento" << "TRelations" << L{{"ID", 1}, {"TIPO", 0}, {"STATUS", 31}}
        << L{{"STATUS", 2}, {"RECONCILIADO", 1}};
    // An ID_ORIGEM of 0 becomes a null FATURA_ID, not a reference to invoice 0. STATUS 20 gives 1
    // and 0 by the same digits as above.
    QTest::newRow("movconta: TIPO 2 is a transfer; invoice 0 and null quote mended")
        << "TRelLancamento" << "TRelations"
        << L{{"ID", 1}, {"TIPO", 2}, {"STATUS", 20}, {"ID_ORIGEM", 0}, {"COTACAO", nulo}, {"ID_CONTA_FROM", 11}}
        << L{{"TRANSFERENCIA", 1}, {"STATUS", 1}, {"RECONCILIADO", 0}, {"FATURA_ID", nulo}, {"COTACAO", 1.0},
             {"CONTA_TRANSF_ID", 11}};
    // TRANSFERENCIA follows from TIPO, so a row without TIPO does not get the column, while STATUS
    // and RECONCILIADO are still filled in.
    QTest::newRow("movconta: no STATUS gives 0 and 0 (both NOT NULL)")
        << "TRelLancamento" << "TRelations" << L{{"ID", 1}, {"HISTORICO", "x"}}
        << L{{"STATUS", 0}, {"RECONCILIADO", 0}, {"TRANSFERENCIA", kAusente}, {"DESCRICAO", "x"}};
    // The new id is the old frequency plus one, so 4 becomes 5. The old PARCELA 3 moves to
    // NUM_PARCELA, and the new PARCELA is a flag that comes from TIPOORIGEM: 1 gives TEM_PARCELA 1
    // and PARCELA 0.
    QTest::newRow("cpagar: FREQUENCIA 4 and STATUS 9 give 5 and 1")
        << "TRelProgramacao" << "TRelsProgramacao"
        << L{{"ID", 5}, {"FREQUENCIA", 4}, {"STATUS", 9}, {"TIPOORIGEM", 1}, {"PARCELA", 3}}
        << L{{"FREQUENCIA_ID", 5}, {"STATUS", 1}, {"TEM_PARCELA", 1}, {"NUM_PARCELA", 3}, {"PARCELA", 0},
             {"FREQUENCIA", kAusente}, {"TIPOORIGEM", kAusente}};
    // The whole conversion hangs on FREQUENCIA having a value. Without one STATUS stays 9, and
    // TIPOORIGEM 2 no longer sets PARCELA to 1 as it does in the next case.
    QTest::newRow("cpagar: FREQUENCIA null keeps STATUS 9, PARCELA 0, no TEM_PARCELA")
        << "TRelProgramacao" << "TRelsProgramacao"
        << L{{"ID", 5}, {"FREQUENCIA", nulo}, {"STATUS", 9}, {"TIPOORIGEM", 2}}
        << L{{"STATUS", 9}, {"PARCELA", 0}, {"TEM_PARCELA", kAusente}, {"FREQUENCIA_ID", kAusente},
             {"CONGELAR_BAIXA_AUTO", 0}};
    // Adding one to 12 would give 13, but this frequency has no counterpart and is written as
    // null. STATUS and the instalment flags are converted all the same.
    QTest::newRow("creceber: TIPOORIGEM 2 is an instalment; FREQUENCIA 12 has no id")
        << "TRelProgramacao" << "TRelsProgramacao"
        << L{{"ID", 5}, {"FREQUENCIA", 12}, {"STATUS", 3}, {"TIPOORIGEM", 2}}
        << L{{"FREQUENCIA_ID", nulo}, {"STATUS", 1}, {"TEM_PARCELA", 0}, {"PARCELA", 1}};
    // PESSOA and TIPO_PESSOA count the other way round, so 0 becomes 1 and 1 becomes 0. The
    // apostrophe in the name must come through unchanged.
    QTest::newRow("cliente: PESSOA 0 gives TIPO_PESSOA 1, null ESTADO_CIVIL 0")
        << "TRelCliente" << "TRelations"
        << L{{"ID", 40}, {"PESSOA", 0}, {"ESTADO_CIVIL", nulo}, {"NOMEFANTASIA", "D'Avila"}}
        << L{{"TIPO_PESSOA", 1}, {"ESTADO_CIVIL", 0}, {"NOME", "D'Avila"}, {"IMPORTADO", 1}};
    QTest::newRow("cliente: PESSOA 1 gives TIPO_PESSOA 0")
        << "TRelCliente" << "TRelations" << L{{"ID", 41}, {"PESSOA", 1}, {"ESTADO_CIVIL", 2}}
        << L{{"TIPO_PESSOA", 0}, {"ESTADO_CIVIL", 2}};
    // CREATEAT exists but is null, so CRIADO stays null and is not replaced by the time of the
    // import.
    QTest::newRow("movcontadiv: a null old stamp is written as null")
        << "TRelLancamentoDiv" << "TRelations"
        << L{{"ID", 7}, {"CREATEAT", nulo}, {"UPDATEAT", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))},
             {"ID_MOVCONTA", 100}}
        << L{{"CRIADO", nulo}, {"ATUALIZADO", QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9))},
             {"LANCAMENTO_ID", 100}};
    // The same plus one rule as for PROGRAMACAO, at its lower end: 0 is a real frequency and
    // becomes 1, not null.
    QTest::newRow("transf_prog: FREQUENCIA 0 gives the first frequency")
        << "TRelTrasferencia" << "TRelsTransferencia"
        << L{{"ID", 8}, {"FREQUENCIA", 0}, {"ID_CONTA", 10}, {"ID_CONTA_TO", 11}}
        << L{{"FREQUENCIA_ID", 1}, {"CONTA_DE_ID", 10}, {"CONTA_PARA_ID", 11}, {"TEM_PARCELA", 0}};
    QTest::newRow("moeda: null quote takes 1")
        << "TRelMoeda" << "TRelations" << L{{"ID", 2}, {"COTACAO", nulo}, {"NOME", "Dólar"}}
        << L{{"COTACAO", 1.0}, {"NOME", "Dólar"}};
    QTest::newRow("empresa: renamed columns")
        << "TRelEmpresa" << "TRelations" << L{{"ID", 1}, {"NOMEFANTASIA", "Minha"}, {"RESPONSAVEL", "Ana"}}
        << L{{"NOME", "Minha"}, {"CONTATO", "Ana"}, {"SEXO", 0}, {"OPCAOSIMPLES", 0}};
}

void tst_Relations::maps()
{
    QFETCH(QString, classe);
    QFETCH(QString, lista);
    QFETCH(QList<QVariantList>, antigo);
    QFETCH(QList<QVariantList>, esperado);

    auto rows = RegistroRelacoes::CriarRelacoes(lista);
    rows->Relations.push_back(linha(classe, antigo));
    // Needed even for a single row: it is the only list call between adding the row and reading
    // it, so whatever the list class converts has to happen here.
    rows->Order();
    TRelation &r = *rows->Relations.front();
    // The statement text is not used here. ValoresGravados is read after the call, so columns
    // filled in while the statement is built are included.
    r.AsInsert();
    QHash<QString, QVariant> gravados;
    for (const auto &[nome, valor] : r.ValoresGravados())
        gravados.insert(nome, valor);
    QVERIFY(gravados.contains(QStringLiteral("CRIADO")));
    QVERIFY(gravados.contains(QStringLiteral("ATUALIZADO")));
    for (const QVariantList &e : esperado) {
        const QString nome = e.at(0).toString();
        const QVariant quer = e.value(1);
        // Must come before the other comparisons, or the marker would be taken for an expected
        // text value.
        if (quer == kAusente) {
            QVERIFY2(!gravados.contains(nome), qPrintable(nome));
            continue;
        }
        QVERIFY2(gravados.contains(nome), qPrintable(nome));
        const QVariant tem = gravados.value(nome);
        // A written null may be an invalid variant or a typed one without a value, and both count.
        // Numbers below are compared by value and not by variant type, so a 64-bit 5 matches an
        // expected int 5.
        if (!quer.isValid())
            QVERIFY2(!tem.isValid() || tem.isNull(), qPrintable(nome));
        else if (quer.typeId() == QMetaType::Double)
            QCOMPARE(tem.toDouble(), quer.toDouble());
        else if (quer.typeId() == QMetaType::Int)
            QCOMPARE(tem.toLongLong(), quer.toLongLong());
        else
            QCOMPARE(tem, quer);
    }
}

void tst_Relations::statementBindsValuesByName()
{
    auto com = linha(QStringLiteral("TRelCliente"), {{"ID", 40}, {"NOMEFANTASIA", "D'Avila"}, {"PESSOA", 0}});
    const QString sql = com->AsInsert();
    // A row with an ID replaces the record that has the same ID, so importing it again does not
    // add a second one.
    QVERIFY2(sql.startsWith(QStringLiteral("update or insert into CLIENTE (ID, ")), qPrintable(sql));
    QVERIFY(sql.endsWith(QStringLiteral(" matching (ID)")));
    QVERIFY(sql.contains(QStringLiteral(":NOME")));
    QVERIFY(!sql.contains(QStringLiteral("Avila")));
    const auto valores = com->ValoresGravados();
    // One colon for each value: each written value has its placeholder and none is left unbound.
    // This works because the text holds no other colon.
    QCOMPARE(sql.count(QLatin1Char(':')), valores.size());
    // A second call adds nothing more.
    QCOMPARE(com->AsInsert(), sql);
    QCOMPARE(com->ValoresGravados().size(), valores.size());

    // Without an ID there is nothing to match on, so the statement is a plain insert. The one
    // column given is followed by the two stamps, which the row adds itself.
    auto sem = linha(QStringLiteral("TRelCargo"), {{"DESCRICAO", "Gerente"}});
    QCOMPARE(sem->AsInsert(), QStringLiteral("insert into CARGO (DESCRICAO, CRIADO, ATUALIZADO) "
                                             "values (:DESCRICAO, :CRIADO, :ATUALIZADO)"));
}

// Order() puts the two roots in front, hangs top-level accounts under the root of their TIPO, and
// places each account after its parent, so that a parent exists when a child refers to it.
void tst_Relations::chartPlacesParentsFirstUnderTheRoots()
{
    TRelsPlanConta lista;
    const auto conta = [&](int id, int tipo, const QVariant &pai) {
        lista.Relations.push_back(linha(QStringLiteral("TRelPlanConta"),
                                        {{"ID", id}, {"TIPO", tipo}, {"NOME", QString::number(id)}, {"ID_OWNER", pai}}));
    };
    conta(12, 1, 11);   // child before its parent
    conta(13, 1, 12);
    conta(11, 1, 0);    // top level: under the expense root
    conta(14, 0, nulo); // top level: under the income root
    conta(20, 1, 21);   // a loop ends where it started
    conta(21, 1, 20);
    conta(22, 1, 99);   // parent unknown: kept in place
    lista.Order();
    // 11 and 14 have no parent in the list and follow the roots, then 12 after 11 and 13 after 12.
    // From 20 the climb reaches 21, whose parent is 20 again, so it stops there and places 21
    // before 20. 22 keeps its unknown parent and stays last.
    QCOMPARE(ids(lista), (QList<qint64>{1, 2, 11, 14, 12, 13, 21, 20, 22}));
    // The argument is a position after Order(), not an ID: 2 is account 11, 3 is account 14 and 4
    // is account 12.
    const auto pai = [&](int i) { return lista.Relations[i]->FindField(QStringLiteral("PLANCONTA_ID"))->Value; };
    QVERIFY(pai(0).isNull());
    QCOMPARE(lista.Relations[0]->FindField(QStringLiteral("PLANCONTA"))->Value.toString(), QStringLiteral("Receita"));
    QCOMPARE(lista.Relations[1]->FindField(QStringLiteral("PLANCONTA"))->Value.toString(), QStringLiteral("Despesa"));
    QCOMPARE(lista.Relations[1]->FindField(QStringLiteral("ROOT"))->AsInteger(), 1);
    QCOMPARE(pai(2).toInt(), 2);
    QCOMPARE(pai(3).toInt(), 1);
    QCOMPARE(pai(4).toInt(), 11);
    // A written account is not a root.
    lista.Relations[4]->AsInsert();
    QCOMPARE(lista.Relations[4]->FindField(QStringLiteral("ROOT"))->AsInteger(), 2);
}

void tst_Relations::costCentresPlaceParentsFirstAndDropNegatives()
{
    TRelsCCusto lista;
    const auto centro = [&](int id, const QVariant &pai) {
        lista.Relations.push_back(linha(QStringLiteral("TRelCCusto"), {{"ID", id}, {"ID_OWNER", pai}}));
    };
    centro(61, 63);
    centro(60, nulo);
    centro(62, -1);
    centro(63, 60);
    centro(64, 0);
    lista.Order();
    // 60 and 64 have no parent, null and 0 being the same here, then 63 follows 60 and 61 follows
    // 63. 62 is gone because its parent is negative. Unlike the chart, no root rows are added.
    QCOMPARE(ids(lista), (QList<qint64>{60, 64, 63, 61}));
}

QTEST_GUILESS_MAIN(tst_Relations)
#include "tst_Relations.moc"
