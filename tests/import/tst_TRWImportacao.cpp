// The Rendix Web export reader: a hand-written export read into the model and dumped
// (rendix/exportacao.xml against rendix/exportacao.expected, also through import-dump),
// a table of small exports for the value rules, the searches of the model, and files that
// are not XML.
#include "import/TImportacao.h"
#include "import/TRWImportacao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Qt Test runs the private slots in the order they are declared; casos and erros run once for each
// row their _data slot adds. The exports a test needs are built as text, written to m_tmp and read
// back through TRWImportacao, so the reader works on real files throughout. The rows of casos
// compare fragments of the Dump() text, while nomesETipos and buscas look at the model's objects
// directly.
class tst_TRWImportacao : public QObject
{
    Q_OBJECT
private slots:
    void fixture();
    void importDumpProgram();
    void casos_data();
    void casos();
    void nomesETipos();
    void buscas();
    void erros_data();
    void erros();

private:
    // TALVORO_TESTS_DIR has to be defined by the build as a plain string literal, because it is
    // joined to the rest at compile time.
    QString fixtureDir() const { return QStringLiteral(TALVORO_TESTS_DIR "/import/rendix"); }
    // Shared by all slots and removed together with the test object. Files with a fixed name
    // (nodecl.xml, erro.xml, SEGREDO) are overwritten from row to row.
    QTemporaryDir m_tmp;
    // Writes aCorpo inside a root element declaring xsi, returns the file's path.
    QString exportacao(const QString &aCorpo, const QString &aCabecalho = {});
};

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so fixture()
// checks for emptiness before it compares.
QString readUtf8(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The destructor of f flushes and closes the file on return, so the bytes are on disk before the
// caller opens the path. An empty path is returned when the file cannot be created.
QString escrever(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(bytes);
    return path;
}

// A transaction element with the given children (xsi:type LancamentoSimples unless aTipo).
QString lancamento(const QString &aFilhos, const QString &aTipo = QStringLiteral("LancamentoSimples"))
{
    // Both texts go in through one arg() call: with two chained calls, a %1 or %2 inside the first
    // text would be replaced by the second.
    return QStringLiteral("<lancamento xsi:type=\"%1\"><codLancamento>1</codLancamento>%2</lancamento>")
        .arg(aTipo, aFilhos);
}

// Account 10 with a single list of transactions; the value, date and most transaction rows are
// built on it.
QString caixaCom(const QString &aLancamento)
{
    return QStringLiteral("<caixa><codConta>10</codConta><lancamentos>%1</lancamentos></caixa>").arg(aLancamento);
}

} // namespace

QString tst_TRWImportacao::exportacao(const QString &aCorpo, const QString &aCabecalho)
{
    // Counts across all slots, so each call writes a new file (exp1.xml, exp2.xml and so on) and
    // no export replaces an earlier one.
    static int n = 0;
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + aCabecalho +
        QStringLiteral("<exportacao xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">") + aCorpo +
        QStringLiteral("</exportacao>\n");
    return escrever(m_tmp.filePath(QStringLiteral("exp%1.xml").arg(++n)), xml.toUtf8());
}

// Compares the dump of the full export as a whole, so a change in the order, spacing or format of
// Dump() also fails here and needs a new exportacao.expected.
void tst_TRWImportacao::fixture()
{
    const QString expected = readUtf8(fixtureDir() + QStringLiteral("/exportacao.expected"));
    // Without this, a missing expected file would show up only as a difference in the dump.
    QVERIFY(!expected.isEmpty());
    TRWImportacao rw(fixtureDir() + QStringLiteral("/exportacao.xml"));
    const QString actual = rw.Dump();
    if (actual != expected) {
        // noquote keeps the line breaks and quotation marks as they are, so the printed text can
        // be compared with the expected file directly.
        qWarning().noquote() << "actual:\n" << actual;
        QFAIL("dump differs");
    }
    QCOMPARE(rw.Arquivo, fixtureDir() + QStringLiteral("/exportacao.xml"));
    // Reading again starts from an empty model.
    rw.LerArquivo(rw.Arquivo);
    // Accounts or categories left from the first reading would appear twice here. The path passed
    // in was the reader's own Arquivo, so this also shows that emptying the model does not lose
    // the path before the file is opened.
    QCOMPARE(rw.Dump(), expected);
}

// Runs the command line program on the same fixture, which must print the same text as Dump(), and
// then on a broken export.
void tst_TRWImportacao::importDumpProgram()
{
    // The program is looked for beside the test binary; a build that leaves it out skips this slot
    // instead of failing it.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/import-dump");
    if (!QFile::exists(program))
        QSKIP("import-dump not built");
    QProcess p;
    p.start(program, {QStringLiteral("--rendix"), fixtureDir() + QStringLiteral("/exportacao.xml")});
    // False both when the program could not be started and when it runs for more than 30 seconds.
    // The exit code means something only once the process has finished.
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), readUtf8(fixtureDir() + QStringLiteral("/exportacao.expected")));

    p.start(program, {QStringLiteral("--rendix"), exportacao(QStringLiteral("<caixa>"))});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).startsWith(u"O arquivo não é um XML válido (linha 2,"));
}

// Each export's dump holds every expected fragment (and none of the refused ones, "!" first).
void tst_TRWImportacao::casos_data()
{
    QTest::addColumn<QString>("corpo");
    // Text placed before the root element. The word NODECL is not XML but a switch: casos() then
    // writes a root that does not declare xsi.
    QTest::addColumn<QString>("cabecalho");
    QTest::addColumn<QStringList>("esperado");

    // The whole line of an account with nothing filled in, up to its line break. The model has a
    // Caixa even when the export has none, so this line is expected for an empty root too.
    const QString caixaVazia = QStringLiteral(
        "Caixa CodConta=\"\" DataHoraCriacao= SaldoAtual=0.00 SaldoFinal=0.00 Limite=0.00 "
        "SaldoNaCriacao=0.00 Cancelada=false TipoConta=\"Dinheiro\" GetNome=\"Caixa\"\n");
    QTest::newRow("nada: só o caixa, vazio") << QString() << QString() << QStringList{caixaVazia};
    QTest::newRow("listas ausentes") << QStringLiteral("<caixa><codConta>7</codConta></caixa>") << QString()
                                     << QStringList{QStringLiteral("Caixa CodConta=\"7\""), QStringLiteral("!ContaCorrente"),
                                                    QStringLiteral("!CartaoCredito"), QStringLiteral("!Cofrinho"),
                                                    QStringLiteral("!Categoria")};
    // Both ways of writing an empty element, the short form and the start and end pair, must leave
    // the lists empty.
    QTest::newRow("listas vazias")
        << QStringLiteral("<contasCorrentes/><cartoesCredito></cartoesCredito><contasCofrinho/><categoriasLancamentos/>")
        << QString() << QStringList{caixaVazia};

    // Amounts: a point as the decimal mark; anything but a plain number is 0.
    const struct { const char *nome, *texto, *valor; } valores[] = {
        {"valor 1500.25", "1500.25", "1500.25"},
        {"valor abc", "abc", "0.00"},
        {"valor com brancos", " 12.5 ", "12.50"},
        {"valor negativo", "-650.40", "-650.40"},
        {"valor inteiro", "4000", "4000.00"},
        {"valor quatro casas", "0.1234", "0.1234"},
        {"valor com vírgula", "7,5", "7.50"},
        {"valor com dois pontos", "1.234.56", "0.00"},
        {"valor entre parênteses", "(1.00)", "0.00"},
        {"valor em reais", "R$ 3", "0.00"},
        {"valor vazio", "", "0.00"},
    };
    // The space after the value in the fragment matters: without it, an expected 0.00 would also
    // match a longer number such as 0.0012. The rows show at least two decimals printed and four
    // kept (0.1234). A single comma also counts as the decimal mark, so 7,5 gives 7.50, but two
    // points make the text invalid and give 0.00.
    for (const auto &v : valores)
        QTest::newRow(v.nome) << caixaCom(lancamento(QStringLiteral("<valorEfetivado>%1</valorEfetivado>").arg(QString::fromUtf8(v.texto))))
                              << QString() << QStringList{QStringLiteral(" ValorEfetivado=%1 ").arg(QLatin1String(v.valor))};

    // Dates: the part before "T" as year-month-day.
    const struct { const char *nome, *texto, *data; } datas[] = {
        {"data com hora", "2015-10-08T00:00:00", "2015-10-08"},
        {"data sem hora", "2015-10-08", ""},
        {"data sem zeros", "2015-1-8T10:00:00", "2015-01-08"},
        {"data inválida", "2015-02-30T00:00:00", ""},
        {"data não numérica", "2015-xx-08T00:00:00", ""},
        {"data com barras", "2015/10/08T00:00:00", ""},
    };
    // An empty expected date turns the fragment into " DataVencimento= ", which matches only when
    // no date was read. The "T" is required, so 2015-10-08 alone gives no date, while
    // 2015-1-8T10:00:00 is accepted and printed with zeros as 2015-01-08. A day that does not
    // exist, such as February 30, also gives no date.
    for (const auto &d : datas)
        QTest::newRow(d.nome) << caixaCom(lancamento(QStringLiteral("<dataVencimento>%1</dataVencimento>").arg(QLatin1String(d.texto))))
                              << QString() << QStringList{QStringLiteral(" DataVencimento=%1 ").arg(QLatin1String(d.data))};

    // Closed accounts, and xsi recognised by its namespace whatever the prefix.
    const auto conta = [](const QString &aEncerramento, const QString &aDeclaracao = {}) {
        // aDeclaracao is put straight after the tag name, so it must begin with a space. A
        // namespace declared there holds for the account element and everything inside it.
        return QStringLiteral("<contasCorrentes><ContaCorrente%1><codConta>20</codConta>%2</ContaCorrente></contasCorrentes>")
            .arg(aDeclaracao, aEncerramento);
    };
    QTest::newRow("aberta: xsi:nil true") << conta(QStringLiteral("<dataEncerramento xsi:nil=\"true\"/>")) << QString()
                                          << QStringList{QStringLiteral("Cancelada=false")};
    QTest::newRow("encerrada: com data") << conta(QStringLiteral("<dataEncerramento>2014-12-31T00:00:00</dataEncerramento>"))
                                         << QString() << QStringList{QStringLiteral("Cancelada=true")};
    // Only a nil of true marks the element as having no value; with false the date counts and the
    // account is closed.
    QTest::newRow("encerrada: xsi:nil false") << conta(QStringLiteral("<dataEncerramento xsi:nil=\"false\">2014-12-31T00:00:00</dataEncerramento>"))
                                              << QString() << QStringList{QStringLiteral("Cancelada=true")};
    QTest::newRow("aberta: sem dataEncerramento") << conta(QString()) << QString() << QStringList{QStringLiteral("Cancelada=false")};
    QTest::newRow("aberta: outro prefixo do xsi")
        << conta(QStringLiteral("<dataEncerramento i:nil=\"true\"/>"),
                 QStringLiteral(" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\""))
        << QString() << QStringList{QStringLiteral("Cancelada=false")};
    // The account binds the prefix xsi to another namespace, so its nil attribute is not the
    // schema one. The element then counts as a closing, although it carries no date at all.
    QTest::newRow("encerrada: xsi de outro namespace")
        << conta(QStringLiteral("<dataEncerramento xsi:nil=\"true\"/>"), QStringLiteral(" xmlns:xsi=\"urn:outro\""))
        << QString() << QStringList{QStringLiteral("Cancelada=true")};
    // The prefix is not bound to any namespace here, which strict namespace processing would
    // refuse. The reader must still accept the file and use both the type and the nil attribute.
    QTest::newRow("xsi não declarado")
        << QStringLiteral("<caixa><lancamentos><lancamento xsi:type=\"LancamentoTransferencia\"/></lancamentos>"
                          "<dataEncerramento xsi:nil=\"true\"/></caixa>")
        << QStringLiteral("NODECL")
        << QStringList{QStringLiteral("Tipo=\"LancamentoTransferencia\""), QStringLiteral("Cancelada=false")};

    // Transactions.
    const QString categoria = QStringLiteral(
        "<rateio><RateioLancamento><categoriaLancamento><codCategoria>311</codCategoria>"
        "<descricaoHierarquica>Alimentação / Feira</descricaoHierarquica></categoriaLancamento></RateioLancamento></rateio>");
    // A history made only of blanks counts as empty and is replaced by the description of the
    // category in the rateio.
    QTest::newRow("histórico vazio: descricaoHierarquica")
        << caixaCom(lancamento(QStringLiteral("<historicoBancario>  </historicoBancario>") + categoria)) << QString()
        << QStringList{QStringLiteral("HistoricoBancario=\"Alimentação / Feira\""), QStringLiteral("CodCategoria=\"311\"")};
    // The category comes before the history here and after it in the previous row, so the result
    // must not depend on the order of the elements: a filled history wins either way.
    QTest::newRow("histórico preenchido")
        << caixaCom(lancamento(categoria + QStringLiteral("<historicoBancario>Feira</historicoBancario>"))) << QString()
        << QStringList{QStringLiteral("HistoricoBancario=\"Feira\"")};
    QTest::newRow("sem rateio") << caixaCom(lancamento(QString())) << QString()
                                << QStringList{QStringLiteral("HistoricoBancario=\"\""), QStringLiteral("CodCategoria=\"\"")};
    // The minus sign is dropped, so -123 and 123 lead to the same code.
    QTest::newRow("codLancDuplOriginal -123") << caixaCom(lancamento(QStringLiteral("<codLancDuplOriginal>-123</codLancDuplOriginal>")))
                                              << QString() << QStringList{QStringLiteral("CodLancDuplOriginal=\"123\"")};
    QTest::newRow("codLancDuplOriginal 123") << caixaCom(lancamento(QStringLiteral("<codLancDuplOriginal>123</codLancDuplOriginal>")))
                                             << QString() << QStringList{QStringLiteral("CodLancDuplOriginal=\"123\"")};
    // Two rules in one row: element names are case-sensitive, and a known name inside an unknown
    // element (x) is not picked up, because only direct children count. Both amounts therefore
    // stay at 0.00.
    QTest::newRow("nomes exatos: maiúsculas não valem")
        << caixaCom(lancamento(QStringLiteral("<ValorEfetivado>9</ValorEfetivado><x><valorPrevisto>9</valorPrevisto></x>")))
        << QString() << QStringList{QStringLiteral("ValorPrevisto=0.00 ValorEfetivado=0.00")};
    // The first codConta comes after the list of transactions, yet the transaction carries
    // CodConta 7, so the account's code must be passed on only after the whole account has been
    // read. The later codConta 8, the second rateio and the second list are all ignored.
    QTest::newRow("só o primeiro de cada nome")
        << QStringLiteral("<caixa><lancamentos>%1</lancamentos><codConta>7</codConta><codConta>8</codConta>"
                          "<lancamentos>%1</lancamentos></caixa>")
               .arg(lancamento(QStringLiteral("<rateio><RateioLancamento><categoriaLancamento><codCategoria>1</codCategoria>"
                                              "</categoriaLancamento></RateioLancamento></rateio><rateio><RateioLancamento>"
                                              "<categoriaLancamento><codCategoria>2</codCategoria></categoriaLancamento>"
                                              "</RateioLancamento></rateio>")))
        << QString()
        << QStringList{QStringLiteral("Caixa CodConta=\"7\""), QStringLiteral("\n  Lancamento Tipo=\"LancamentoSimples\" CodConta=\"7\""),
                       QStringLiteral("CodCategoria=\"1\""), QStringLiteral("!CodCategoria=\"2\""),
                       QStringLiteral("!Importar=true\n  Lancamento")};  // one transaction: the second list is not read
    // A value with elements inside it is dropped entirely: the result is neither 1, 13 nor 123,
    // but empty.
    QTest::newRow("texto com elementos dentro") << QStringLiteral("<caixa><codConta>1<b>2</b>3</codConta></caixa>") << QString()
                                                << QStringList{QStringLiteral("Caixa CodConta=\"\"")};
    // The linked transaction is read only for the transfer type; on a simple one the element is
    // ignored and no Vinculado fields are dumped.
    QTest::newRow("vínculo só de transferência")
        << caixaCom(lancamento(QStringLiteral("<lancamentoVinculado><codLancamento>9</codLancamento></lancamentoVinculado>")))
        << QString() << QStringList{QStringLiteral("!Vinculado.")};
    // The type has blanks around it and a small first letter, and must still be taken as a
    // transfer. On the Caixa a transfer keeps Importar=true, unlike on a card.
    QTest::newRow("transferência")
        << caixaCom(lancamento(QStringLiteral("<lancamentoVinculado><codLancamento>9</codLancamento><conta><codConta>20</codConta>"
                                              "<formaEfetivacao>TRANSFERENCIA</formaEfetivacao></conta></lancamentoVinculado>"),
                               QStringLiteral(" lancamentoTransferencia ")))
        << QString()
        << QStringList{QStringLiteral("Vinculado.CodConta=\"20\" Vinculado.FormaEfetivacao=\"TRANSFERENCIA\" "
                                      "Vinculado.CodLancamento=\"9\" Importar=true")};

    // A card's settled purchase and payments come from its invoices only.
    const QString compra = QStringLiteral("<efetivado>true</efetivado><valorEfetivado>10</valorEfetivado>");
    // The card's own list holds a settled purchase (Importar=false), an unsettled one (true) and a
    // transfer (false). The same settled purchase inside the invoice gets Importar=true, so it is
    // imported once. The last fragment can match only that copy, since it joins the amount 10.00
    // with Importar=true. The invoice's transaction also takes the card's code 40, and a month
    // that is not a number becomes 0.
    QTest::newRow("cartão: compra baixada pela fatura")
        << QStringLiteral("<cartoesCredito><CartaoCredito><codConta>40</codConta><nome>Visa</nome><lancamentos>%1%2%3</lancamentos>"
                          "<faturas><FaturaCartaoCredito><ano>2015</ano><mes>x</mes><lancamentosFatura>%1</lancamentosFatura>"
                          "</FaturaCartaoCredito></faturas></CartaoCredito></cartoesCredito>")
               .arg(lancamento(compra), lancamento(QStringLiteral("<efetivado>false</efetivado>")),
                    lancamento(QString(), QStringLiteral("LancamentoTransferencia")))
        << QString()
        << QStringList{QStringLiteral("\n  Lancamento Tipo=\"LancamentoSimples\" CodConta=\"40\" CodLancamento=\"1\" CodLancDuplOriginal=\"\" "
                                      "NumParcela=\"\" Natureza=\"\" FormaEfetivacao=\"\" Efetivado=\"true\""),
                       QStringLiteral("Efetivado=\"true\" Complemento=\"\" HistoricoBancario=\"\" NumDocumento=\"\" ValorPrevisto=0.00 "
                                      "ValorEfetivado=10.00 DataVencimento= DataEfetivacao= DataRealizacao= CodCategoria=\"\" Importar=false\n"),
                       QStringLiteral("Efetivado=\"false\" Complemento=\"\" HistoricoBancario=\"\" NumDocumento=\"\" ValorPrevisto=0.00 "
                                      "ValorEfetivado=0.00 DataVencimento= DataEfetivacao= DataRealizacao= CodCategoria=\"\" Importar=true\n"),
                       QStringLiteral("Vinculado.CodLancamento=\"\" Importar=false\n"),
                       QStringLiteral("\n  Fatura Ano=2015 Mes=0 codFaturaCartaoCredito=\"\" valorPago=0.00 valorTotal=0.00\n"
                                      "    Lancamento Tipo=\"LancamentoSimples\" CodConta=\"40\""),
                       QStringLiteral("ValorEfetivado=10.00 DataVencimento= DataEfetivacao= DataRealizacao= CodCategoria=\"\" Importar=true\n")};

    // Outside content is never loaded; entities declared inside are expanded.
    QTest::newRow("entidade externa não resolvida")
        << QStringLiteral("<caixa><codConta>a&ext;b</codConta></caixa>")
        << QStringLiteral("<!DOCTYPE exportacao [<!ENTITY ext SYSTEM \"SEGREDO\">]>\n")
        << QStringList{QStringLiteral("CodConta=\"ab\"")};
    // A DOCTYPE naming an outside file must not stop the reading: the account's code still comes
    // out as 1.
    QTest::newRow("DTD externo não carregado")
        << QStringLiteral("<caixa><codConta>1</codConta></caixa>")
        << QStringLiteral("<!DOCTYPE exportacao SYSTEM \"http://127.0.0.1:9/nada.dtd\">\n")
        << QStringList{QStringLiteral("CodConta=\"1\"")};
    // The entity is replaced by its text before the value is stored, so the code is 15. How far
    // such expansion may go is tested in erros_data.
    QTest::newRow("entidade interna")
        << QStringLiteral("<caixa><codConta>&c;</codConta></caixa>")
        << QStringLiteral("<!DOCTYPE exportacao [<!ENTITY c \"15\">]>\n") << QStringList{QStringLiteral("CodConta=\"15\"")};
}

// Writes the row's export, reads it and looks for the fragments in the dump. Each fragment is
// searched on its own, so neither their order nor the rest of the dump matters.
void tst_TRWImportacao::casos()
{
    QFETCH(QString, corpo);
    QFETCH(QString, cabecalho);
    QFETCH(QStringList, esperado);
    QString arquivo;
    // exportacao() always declares xsi, so this root is written by hand.
    if (cabecalho == u"NODECL") {
        arquivo = escrever(m_tmp.filePath(QStringLiteral("nodecl.xml")),
                           (QStringLiteral("<exportacao>") + corpo + QStringLiteral("</exportacao>")).toUtf8());
    } else {
        // The "SEGREDO" an external entity names: a file beside the export that must stay unread.
        escrever(m_tmp.filePath(QStringLiteral("SEGREDO")), "segredo");
        arquivo = exportacao(corpo, cabecalho);
    }
    TRWImportacao rw(arquivo);
    const QString dump = rw.Dump();
    for (const QString &e : esperado) {
        const bool ausente = e.startsWith(u'!');
        // For a "!" fragment ausente is true and finding the text is the failure; for the others
        // it is false and not finding it is the failure. One comparison covers both: with
        // "!Cofrinho", contains() must return false.
        if (dump.contains(ausente ? e.mid(1) : e) == ausente) {
            qWarning().noquote() << "dump:\n" << dump;
            QFAIL(qPrintable((ausente ? QStringLiteral("present: ") : QStringLiteral("missing: ")) + e));
        }
    }
    // Checked for every row. The search is case-sensitive, so only the content of the file beside
    // the export can match, not its upper-case name.
    QVERIFY(!dump.contains(u"segredo"));
    // Callers may use Caixa without testing it for null, even after an export that has no caixa
    // element.
    QVERIFY(rw.Caixa);
}

// Checks the name and type each kind of account reports, then the predicates on objects built by
// hand without any file.
void tst_TRWImportacao::nomesETipos()
{
    TRWImportacao rw(exportacao(QStringLiteral(
        "<contasCorrentes><ContaCorrente><numAgencia>1234</numAgencia><numConta>5678</numConta><nome>x</nome></ContaCorrente></contasCorrentes>"
        "<cartoesCredito><CartaoCredito><nome>Visa</nome></CartaoCredito></cartoesCredito>"
        "<contasCofrinho><ContaCofrinho><nome>Viagem</nome></ContaCofrinho></contasCofrinho>")));
    // The counts come first because a failed QCOMPARE leaves the slot, so the table below never
    // indexes an empty list.
    QCOMPARE(rw.ContasCorrentes.Count(), 1);
    QCOMPARE(rw.CartoesCredito.Count(), 1);
    QCOMPARE(rw.Cofrinhos.Count(), 1);
    // A current account builds its name from the agency and account numbers; the others use their
    // own name or, for the Caixa, a fixed one. The internal subtypes do not follow the order of
    // the table: a card is 2 and a piggy bank 3.
    const struct { TRWConta *conta; const char *nome, *tipo; int subTipo; TRwTipoConta tipoConta; } contas[] = {
        {rw.Caixa.get(), "Caixa", "Dinheiro", 0, tpcCaixa},
        {rw.ContasCorrentes[0], "Ag. 1234 - C/C 5678", "Conta Corrente", 1, tpcContaCorrente},
        {rw.Cofrinhos[0], "Viagem", "Poupança", 3, tpcCofrinho},
        {rw.CartoesCredito[0], "Visa", "Cartão de Crédito", 2, tpcCartaoCredito},
    };
    for (const auto &c : contas) {
        QCOMPARE(c.conta->GetNome(), QString::fromUtf8(c.nome));
        QCOMPARE(c.conta->TipoContaAsString(), QString::fromUtf8(c.tipo));
        QCOMPARE(c.conta->SubTipoInterno(), c.subTipo);
        QCOMPARE(c.conta->TipoConta, c.tipoConta);
    }
    // The export above does give the account a nome element, and the reader must leave it aside.
    QCOMPARE(rw.ContasCorrentes[0]->Nome, QString());  // a current account has no name of its own

    // The predicates compare trimmed, upper-cased texts.
    TRwLancamento l;
    // A transaction with no texts set answers false to every predicate, so an empty Natureza is
    // neither income nor expense.
    QVERIFY(!l.Receita() && !l.Despesa() && !l.Baixado() && !l.Parcelado() && !l.Replicado() && !l.Transferencia());
    // The blanks and the small letters are deliberate: this must compare equal to CREDITO.
    l.Natureza = QStringLiteral(" credito ");
    l.Efetivado = QStringLiteral("True");
    l.Tipo = QStringLiteral("LancamentoParcelado");
    QVERIFY(l.Receita() && !l.Despesa() && l.Baixado() && l.Parcelado() && !l.Replicado());
    l.Natureza = QStringLiteral("DEBITO");
    l.Tipo = QStringLiteral("LancamentoReplicado");
    QVERIFY(l.Despesa() && l.Replicado() && !l.Transferencia());
    TRWCategoria c;
    // With no Natureza set a category already counts as type 1; a credit one, in whatever letter
    // case, gives 0.
    QCOMPARE(c.Tipo(), 1);
    c.Natureza = QStringLiteral("Credito");
    QCOMPARE(c.Tipo(), 0);
}

// Works on the full fixture, whose codes are used below: 10 is the Caixa, 20 a current account, 40
// a card and 50 a piggy bank.
void tst_TRWImportacao::buscas()
{
    TRWImportacao rw(fixtureDir() + QStringLiteral("/exportacao.xml"));
    QCOMPARE(rw.BuscarConta(QStringLiteral("10")), rw.Caixa.get());
    QCOMPARE(rw.BuscarConta(QStringLiteral("40")), rw.CartoesCredito[0]);
    QCOMPARE(rw.BuscarConta(QStringLiteral("50")), rw.Cofrinhos[0]);
    // An unknown code gives null, so callers have to test the result before using it.
    QCOMPARE(rw.BuscarConta(QStringLiteral("99")), nullptr);
    // Same code twice: piggy banks are searched before cards.
    rw.CartoesCredito[0]->CodConta = QStringLiteral("50");
    QCOMPARE(rw.BuscarConta(QStringLiteral("50")), rw.Cofrinhos[0]);
    // Restored because the marking below needs account 40 to be found under its own code.
    rw.CartoesCredito[0]->CodConta = QStringLiteral("40");

    TRWConta *corrente = rw.BuscarConta(QStringLiteral("20"));
    QCOMPARE(corrente, rw.ContasCorrentes[0]);
    TRwLancamento *l = corrente->BuscarLancamento(QStringLiteral("2002"));
    QVERIFY(l && l->Transferencia() && l->Importar);
    // The search covers only the account's own transactions and returns null when the code is not
    // among them.
    QCOMPARE(corrente->BuscarLancamento(QStringLiteral("4003")), nullptr);
    rw.MarcarLancamentoTransfComoImportado(QStringLiteral("2002"), QStringLiteral("40"));  // not in that account
    // Account 40 exists but does not hold transaction 2002, so nothing may change: both codes have
    // to match before Importar is cleared.
    QVERIFY(l->Importar);
    rw.MarcarLancamentoTransfComoImportado(QStringLiteral("2002"), QStringLiteral("20"));
    QVERIFY(!l->Importar);
    rw.MarcarLancamentoTransfComoImportado(QStringLiteral("1"), QStringLiteral("99"));  // nothing to mark

    // Categories depth first, by their own code; ids as the writer notes them.
    int id = 0;
    // A lambda held in an auto variable cannot name itself in its own initializer, so
    // std::function is used, captured by reference, to allow the recursion.
    std::function<void(const TRwLista<TRWCategoria> &)> numerar = [&](const TRwLista<TRWCategoria> &lista) {
        for (TRWCategoria *c : lista) {
            // The parent is numbered before its children and the count starts at 1, so no valid id
            // can be mistaken for the -1 that means not found.
            c->IDInterno = ++id;
            numerar(c->SubCategorias);
        }
    };
    numerar(rw.Categorias);
    QCOMPARE(rw.BuscarIDInternoPorCodLancamento(QStringLiteral("100")), 1);
    QCOMPARE(rw.BuscarIDInternoPorCodLancamento(QStringLiteral("310")), 4);
    QCOMPARE(rw.BuscarIDInternoPorCodLancamento(QStringLiteral("311")), 6);  // third level
    // Category 320 comes after everything below 310, including 311 with id 6, so it gets 7.
    QCOMPARE(rw.BuscarIDInternoPorCodLancamento(QStringLiteral("320")), 7);
    QCOMPARE(rw.BuscarIDInternoPorCodLancamento(QStringLiteral("999")), -1);
    // An empty code is treated as not found.
    QCOMPARE(rw.BuscarIDInternoPorCodLancamento(QString()), -1);
}

// Each row gives the raw bytes of a file and the start of the message expected for it. Only the
// position is fixed, because the reason after it is worded by the XML reader.
void tst_TRWImportacao::erros_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("inicio");  // of the message; "" when the file is missing

    const QByteArray inicio = "<?xml version=\"1.0\"?>\n<exportacao>\n<caixa><codConta>1</codConta>\n";
    // The two tags appended are 25 characters long, so the end of the file is met at column 26.
    QTest::newRow("truncado") << inicio + "<lancamentos><lancamento>"
                              << QStringLiteral("O arquivo não é um XML válido (linha 4, coluna 26): ");
    QTest::newRow("vazio") << QByteArray() << QStringLiteral("O arquivo não é um XML válido (linha 1, coluna 1): ");
    QTest::newRow("texto") << QByteArray("Data;Valor\n01/02/2015;10,00\n")
                           << QStringLiteral("O arquivo não é um XML válido (linha 1, coluna 2): ");
    // The root's closing tag arrives while caixa is still open; it is 13 characters long and the
    // error is reported just after it, at column 14.
    QTest::newRow("marcas trocadas") << inicio + "</exportacao></caixa>"
                                     << QStringLiteral("O arquivo não é um XML válido (linha 4, coluna 14): ");
    QTest::newRow("entidade não declarada") << inicio + "&x;</caixa></exportacao>"
                                            << QStringLiteral("O arquivo não é um XML válido (linha 4, coluna 4): ");
    QByteArray fundo = "<exportacao><categoriasLancamentos>";
    for (int i = 0; i < TRWImportacao::MaxProfundidade; ++i)
        fundo += "<c><subCategorias>";
    QTest::newRow("aninhamento demais") << fundo
                                        << QStringLiteral("O arquivo não é um XML válido (linha 1, coluna ");
    QByteArray risos = "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    // Each entity from b to j refers four times to the one before it, so b stands for 4 copies of
    // a, c for 16 and j for 4^9 = 262144. The small file would grow enormously if expanded in
    // full. The cast is needed because c - 1 is an int and has to be appended as a letter.
    for (char c = 'b'; c <= 'j'; ++c)
        risos += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";" + QByteArray("&") + char(c - 1) +
                 ";&" + char(c - 1) + ";&" + char(c - 1) + ";\">";
    risos += "]>\n<x><caixa><codConta>&j;</codConta></caixa></x>";
    QTest::newRow("expansão de entidades limitada") << risos << QStringLiteral("O arquivo não é um XML válido (linha 2, coluna ");
    // The empty message start tells erros() to use a path that does not exist; the content is
    // ignored.
    QTest::newRow("arquivo ausente") << QByteArray() << QString();
}

// Reads a good file first and then the faulty one with the same object, so that what the failure
// leaves behind can be checked as well as the message.
void tst_TRWImportacao::erros()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, inicio);
    // No slot writes this name, so the path stays missing unless the row supplies a message start.
    QString arquivo = m_tmp.filePath(QStringLiteral("nao-existe.xml"));
    if (!inicio.isEmpty())
        arquivo = escrever(m_tmp.filePath(QStringLiteral("erro.xml")), conteudo);
    // A model that held a file is emptied by the failed reading.
    TRWImportacao rw(fixtureDir() + QStringLiteral("/exportacao.xml"));
    // Makes sure there is something to empty; otherwise the checks at the end would pass on a
    // model that was never filled.
    QVERIFY(!rw.Categorias.isEmpty());
    try {
        rw.LerArquivo(arquivo);
        // QFAIL leaves the slot, so the checks after the catch run only when an EImportacao was
        // thrown.
        QFAIL("no error");
    } catch (const EImportacao &e) {
        const QString esperado = inicio.isEmpty() ? QStringLiteral("O arquivo não é um XML válido (linha 0, coluna 0): ") : inicio;
        QVERIFY2(e.message().startsWith(esperado), qPrintable(e.message()));
        QVERIFY(e.message().size() > esperado.size());  // the reader's reason follows
    }
    // After a failure the model is empty but usable: Caixa is still an object, with a blank code,
    // and the four lists hold nothing from the earlier file.
    QVERIFY(rw.Caixa);
    QCOMPARE(rw.Caixa->CodConta, QString());
    QVERIFY(rw.ContasCorrentes.isEmpty() && rw.CartoesCredito.isEmpty() && rw.Cofrinhos.isEmpty() && rw.Categorias.isEmpty());
    // The path is cleared as well, so Arquivo does not go on naming a file whose content is no
    // longer in the model.
    QVERIFY(rw.Arquivo.isEmpty());
}

// Creates a QCoreApplication without a GUI, which applicationDirPath() and QProcess need. The moc
// file has to be included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(tst_TRWImportacao)
#include "tst_TRWImportacao.moc"
