// The CEP lookup against a local HTTP server: the search-box rule, searches by CEP and by
// address with their answers (found, not found, several rows, a failing service), the
// encoding of typed text in the request, and a found address written into a payee's
// address row on a real data file.

#include "CepFixture.h"
#include "ClientesFixture.h"

#include "accounts/TCategoriaAux.h"
#include "contacts/TBuscaCep.h"
#include "data/DataSet.h"
#include "data/TransacaoUnica.h"

#include <QtTest>

using namespace clientes;

// Follows an address search from the typed text to the row it fills. The rule test calls
// RegraBuscaEndereco directly, while the search tests go through TBuscaCep to a cep::Servico on
// the local machine and check the result code, the list and the request path it logged. The last
// test passes a found TEnderecoCep to AplicarEnderecoEncontrado and reads the saved row back. The
// service address lives in the shared Settings, so each test relies on init to build a new server
// before it asks anything.
class tst_TBuscaCep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cep::Servico> m_cep;

private Q_SLOTS:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so a row that
    // stops the server or shortens its limit does not affect the next one.
    void init() { m_cep = std::make_unique<cep::Servico>(); }
    // Ends the old server before init builds the next. With the assignment in init alone, the new
    // server would be built first and the old one destroyed after it.
    void cleanup() { m_cep.reset(); }

    // For PorCep, partes holds the digits; for PorEndereco it holds street, city and state in that
    // order. Dialogo rows leave it empty, as only their type is compared.
    void regraDaCaixa_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("cidadeEmpresa");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("partes");
        // Held as int because the tipo column is declared int and Qt Test requires the streamed
        // type to match the column. The local cep hides the namespace cep inside this function.
        const int dlg = TPedidoBuscaEndereco::Dialogo, cep = TPedidoBuscaEndereco::PorCep,
                  end = TPedidoBuscaEndereco::PorEndereco;
        const QString cwb = QStringLiteral("Curitiba");
        // The box's own hint counts as nothing typed, just like the empty and the blank text
        // below.
        QTest::addRow("dica") << DicaBuscaEndereco << cwb << dlg << QStringList{};
        QTest::addRow("vazio") << QString() << cwb << dlg << QStringList{};
        QTest::addRow("brancos") << QStringLiteral("   ") << cwb << dlg << QStringList{};
        QTest::addRow("cep com hífen (9)") << QStringLiteral("81760-300") << cwb << cep
                                           << QStringList{QStringLiteral("81760300")};
        // Blanks around the text are dropped before the rule looks at it: twelve characters typed,
        // eight digits left.
        QTest::addRow("cep entre brancos") << QStringLiteral("  81760300  ") << cwb << cep
                                           << QStringList{QStringLiteral("81760300")};
        // Eight digits followed by more text are no CEP; the whole text, digits included, becomes
        // the street.
        QTest::addRow("cep e letras (11)") << QStringLiteral("81760300 ab") << cwb << end
                                           << QStringList{QStringLiteral("81760300 ab"), cwb, QStringLiteral("PR")};
        QTest::addRow("rua") << QStringLiteral("Rua das Flores") << cwb << end
                             << QStringList{QStringLiteral("Rua das Flores"), cwb, QStringLiteral("PR")};
        // A city typed after the comma wins over the company's Londrina; the state still comes
        // from the default, since no third part was typed.
        QTest::addRow("rua e cidade") << QStringLiteral("Rua X, Curitiba") << QStringLiteral("Londrina") << end
                                      << QStringList{QStringLiteral("Rua X"), cwb, QStringLiteral("PR")};
        // The third part replaces the default PR with SP, and the fourth is ignored.
        QTest::addRow("quatro partes") << QStringLiteral("Rua X, Santos, SP, Brasil") << cwb << end
                                       << QStringList{QStringLiteral("Rua X"), QStringLiteral("Santos"),
                                                      QStringLiteral("SP")};
        // "Rua Nove" has eight characters, as many as a bare CEP, so this row shows that length
        // alone does not make a CEP search.
        QTest::addRow("curta sem dígitos") << QStringLiteral("Rua Nove") << cwb << end
                                           << QStringList{QStringLiteral("Rua Nove"), cwb, QStringLiteral("PR")};
        // Without a company city the part stays empty: the dialog asks for it.
        QTest::addRow("sem cidade da empresa") << QStringLiteral("Rua X") << QString() << end
                                               << QStringList{QStringLiteral("Rua X"), QString(), QStringLiteral("PR")};
    }
    void regraDaCaixa()
    {
        QFETCH(QString, texto);
        QFETCH(QString, cidadeEmpresa);
        QFETCH(int, tipo);
        QFETCH(QStringList, partes);
        // The fixed "PR" is the default state, which is why it appears in the rows that name no
        // state.
        const TPedidoBuscaEndereco p = RegraBuscaEndereco(texto, cidadeEmpresa, QStringLiteral("PR"));
        QCOMPARE(int(p.tipo), tipo);
        if (tipo == TPedidoBuscaEndereco::PorCep)
            QCOMPARE(p.cep, partes.value(0));
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        if (tipo == TPedidoBuscaEndereco::PorEndereco)
            QCOMPARE((QStringList{p.logradouro, p.cidade, p.uf}), partes);
    }

    void buscaPorCep()
    {
        QList<TEnderecoCep> r;
        // Typed with the hyphen but sent without it: the path checked at the end holds 80020000.
        QCOMPARE(TBuscaCep::BuscarPorCep(QStringLiteral("80020-000"), r), TResultadoBuscaCep::Encontrado);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].CEP, QStringLiteral("80020000"));
        QCOMPARE(r[0].Logradouro, QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(r[0].Bairro, QStringLiteral("Centro"));
        QCOMPARE(r[0].Municipio, QStringLiteral("Curitiba"));
        QCOMPARE(r[0].UF, QStringLiteral("PR"));
        // This code, not the city name, is what enderecoAplicado later relies on to find the row
        // in CIDADE.
        QCOMPARE(r[0].CodIBGE, QStringLiteral("4106902"));
        QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/80020000/json/"));
    }

    // Only an answer that says so is "not found"; a failing service is a failure.
    void respostasDoServico_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<int>("resultado");
        QTest::addRow("desconhecido") << QStringLiteral("99999-999") << int(TResultadoBuscaCep::NaoEncontrado);
        QTest::addRow("malformado (400)") << QStringLiteral("12345") << int(TResultadoBuscaCep::Falha);
        QTest::addRow("JSON quebrado") << QStringLiteral("11111111") << int(TResultadoBuscaCep::Falha);
        QTest::addRow("sem resposta") << QStringLiteral("22222222") << int(TResultadoBuscaCep::Falha);
        // buscaPorCep finds this same CEP, so the failure here can come only from the stopped
        // server.
        QTest::addRow("servidor parado") << QStringLiteral("80020000") << int(TResultadoBuscaCep::Falha);
        QTest::addRow("caminho desconhecido (404)") << QStringLiteral("70000000") << int(TResultadoBuscaCep::Falha);
    }
    void respostasDoServico()
    {
        QFETCH(QString, cep);
        QFETCH(int, resultado);
        // The set-up is chosen by the row's tag, so these strings must stay equal to the names
        // given in the data function; a renamed row would run without its set-up.
        if (QTest::currentDataTag() == QLatin1String("sem resposta"))
            m_cep->limiteCurto();
        if (QTest::currentDataTag() == QLatin1String("servidor parado"))
            m_cep->parar();
        // Starts with one entry, so the final check proves that an unsuccessful search empties the
        // caller's list instead of leaving old rows in it.
        QList<TEnderecoCep> r{TEnderecoCep{}};
        QCOMPARE(int(TBuscaCep::BuscarPorCep(cep, r)), resultado);
        QVERIFY(r.isEmpty());
    }

    // One list serves all the searches, so the sizes also show that each answer replaces the one
    // before: one row, then three.
    void buscaPorEndereco()
    {
        QList<TEnderecoCep> r;
        QCOMPARE(TBuscaCep::BuscarPorEndereco(QStringLiteral("Rua Nenhuma"), QStringLiteral("Curitiba"),
                                              QStringLiteral("PR"), r),
                 TResultadoBuscaCep::NaoEncontrado);
        QCOMPARE(TBuscaCep::BuscarPorEndereco(QStringLiteral(" Rua XV "), QStringLiteral("Curitiba"),
                                              QStringLiteral("PR"), r),
                 TResultadoBuscaCep::Encontrado);
        QCOMPARE(r.size(), 1);
        // Typed text is one encoded path segment: a "/" cannot add one.
        QCOMPARE(TBuscaCep::BuscarPorEndereco(QStringLiteral("Rua A/B"), QStringLiteral("Curitiba"),
                                              QStringLiteral("PR"), r),
                 TResultadoBuscaCep::Encontrado);
        // The order in the path is state, city, street. The blank becomes %20 and the slash %2F,
        // so the street stays a single segment.
        QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/PR/Curitiba/Rua%20A%2FB/json/"));
        QCOMPARE(r.size(), 3);
        // ID is the row's position in the answer counted from zero, hence 2 for the third row.
        QCOMPARE(r[2].ID, 2);
        QCOMPARE(r[2].CEP, QStringLiteral("80000003"));
        QCOMPARE(r[2].Bairro, QStringLiteral("Água Verde"));
        QCOMPARE(TBuscaCep::BuscarPorEndereco(QStringLiteral("Rua Quebrada"), QStringLiteral("Curitiba"),
                                              QStringLiteral("PR"), r),
                 TResultadoBuscaCep::Falha);
        // "?" and "#" stay in the path; accents go as UTF-8.
        QCOMPARE(TBuscaCep::BuscarPorEndereco(QStringLiteral("x?y#z"), QStringLiteral("São José"),
                                              QStringLiteral("SC"), r),
                 TResultadoBuscaCep::Falha);
        // "?" becomes %3F and "#" becomes %23; left bare they would start a query or a fragment
        // and cut the path short. "ã" takes two bytes, %C3%A3.
        QCOMPARE(m_cep->ultimoPedido(), QByteArray("/ws/SC/S%C3%A3o%20Jos%C3%A9/x%3Fy%23z/json/"));
        // A part that could only name a folder is never sent.
        const qsizetype pedidos = m_cep->Servidor->Log.size();
        QCOMPARE(TBuscaCep::BuscarPorEndereco(QStringLiteral(".."), QStringLiteral("Curitiba"), QStringLiteral("PR"),
                                              r),
                 TResultadoBuscaCep::NaoEncontrado);
        // The result alone could also come from a server that found nothing; the unchanged log
        // shows that no request was made.
        QCOMPARE(m_cep->Servidor->Log.size(), pedidos);
    }

    void servicoNaConfiguracao()
    {
        // Checked first because it is the precondition of the other searches: they must reach the
        // local server, not the public one.
        QVERIFY(TBuscaCep::BaseUrl().startsWith(QLatin1String("http://127.0.0.1:")));
        // An empty setting falls back to the public service. Only the address is read while it is
        // in force, so nothing is sent there.
        Settings->SetServicoCep(QString());
        QCOMPARE(TBuscaCep::BaseUrl(), QStringLiteral("https://viacep.com.br/ws/"));
        // Only http and https are asked.
        Settings->SetServicoCep(QStringLiteral("file:///etc/"));
        QList<TEnderecoCep> r;
        // A scheme that is refused counts as a failure, not as an unknown CEP.
        QCOMPARE(TBuscaCep::BuscarPorCep(QStringLiteral("80020000"), r), TResultadoBuscaCep::Falha);
    }

    // The found address in a payee's address row: CEP digits, street cut to 200, district,
    // the city by its IBGE code; a code missing from CIDADE leaves the city.
    void enderecoAplicado()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        Fixture d;
        QVERIFY(d.abrir());
        TCategoriaAux aux;
        const int id = d.cliente({QStringLiteral("Fulano")});
        TIBQuery &e = d.dados->qrEnderecos;
        e.paramByName(QStringLiteral("pClienteId")).setAsInteger(id);
        e.open();
        // The row stays in insert state through the three addresses applied below and is posted
        // once, at the end.
        e.append();
        e.fieldByName(QStringLiteral("LOGRADOURO")).setAsString(QStringLiteral("digitado"));

        QList<TEnderecoCep> r;
        QCOMPARE(TBuscaCep::BuscarPorCep(QStringLiteral("80020000"), r), TResultadoBuscaCep::Encontrado);
        // The last two arguments name the columns for the city's name and state; the later calls
        // leave them out.
        AplicarEnderecoEncontrado(e, r[0], QStringLiteral("CEP"), QStringLiteral("LOGRADOURO"), QStringLiteral("BAIRRO"),
                                  QStringLiteral("CIDADE_ID"), QStringLiteral("CIDADE_NOME"),
                                  QStringLiteral("ESTADO_SIGLA"));
        QCOMPARE(e.fieldByName(QStringLiteral("CEP")).asString(), QStringLiteral("80020000"));
        QCOMPARE(e.fieldByName(QStringLiteral("LOGRADOURO")).asString(), QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(e.fieldByName(QStringLiteral("BAIRRO")).asString(), QStringLiteral("Centro"));
        QCOMPARE(e.fieldByName(QStringLiteral("CIDADE_ID")).asInteger(), d.curitiba());
        QCOMPARE(e.fieldByName(QStringLiteral("CIDADE_NOME")).asString(), QStringLiteral("Curitiba"));
        QCOMPARE(e.fieldByName(QStringLiteral("ESTADO_SIGLA")).asString(), QStringLiteral("PR"));

        // An IBGE code not in CIDADE leaves the city; the rest is replaced.
        QCOMPARE(TBuscaCep::BuscarPorCep(QStringLiteral("01001000"), r), TResultadoBuscaCep::Encontrado);
        AplicarEnderecoEncontrado(e, r[0], QStringLiteral("CEP"), QStringLiteral("LOGRADOURO"), QStringLiteral("BAIRRO"),
                                  QStringLiteral("CIDADE_ID"));
        QCOMPARE(e.fieldByName(QStringLiteral("LOGRADOURO")).asString(), QStringLiteral("Praça da Sé"));
        QCOMPARE(e.fieldByName(QStringLiteral("CEP")).asString(), QStringLiteral("01001000"));
        // Still Curitiba from the first address, although street and CEP are already those of the
        // second.
        QCOMPARE(e.fieldByName(QStringLiteral("CIDADE_ID")).asInteger(), d.curitiba());

        QCOMPARE(TBuscaCep::BuscarPorCep(QStringLiteral("81760300"), r), TResultadoBuscaCep::Encontrado);
        // Makes sure the answer really is longer than the column limit; with a shorter street the
        // check of 200 characters would prove nothing about the cut.
        QCOMPARE(r[0].Logradouro.size(), 250);
        AplicarEnderecoEncontrado(e, r[0], QStringLiteral("CEP"), QStringLiteral("LOGRADOURO"), QStringLiteral("BAIRRO"),
                                  QStringLiteral("CIDADE_ID"));
        e.post();
        // post only completes the row in the dataset; this call writes it, so the queries below
        // can read it from the table.
        GravarDataSets({&e});
        QCOMPARE(d.valor(QStringLiteral("select LOGRADOURO from ENDERECOS where CLIENTE_ID = :c"),
                         {{QStringLiteral("c"), id}})
                     .toString(),
                 QString(200, QLatin1Char('R')));
        // The saved row carries the last of the three CEPs applied to it.
        QCOMPARE(d.valor(QStringLiteral("select CEP from ENDERECOS where CLIENTE_ID = :c"), {{QStringLiteral("c"), id}})
                     .toString(),
                 QStringLiteral("81760300"));
        e.close();
    }
};

// Runs on a QCoreApplication, without a GUI. The moc include that follows is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_TBuscaCep)
#include "tst_TBuscaCep.moc"
