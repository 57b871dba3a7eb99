// The person and address objects: the name shown, the address texts and the ownership
// chain person > address > city > state.

#include "contacts/TPessoa.h"
#include "contacts/TznEndereco.h"

#include <QtTest>

namespace {
// Each block of the ownership test sets this back to zero before creating its objects, so every
// count stands alone.
int g_liberados = 0;
// Counts its own destruction on top of any base class. The override compiles only if the base
// destructor is virtual, which is also what lets an owner holding a base pointer reach this
// destructor.
template <class Base>
struct Contado : Base
{
    using Base::Base;
    ~Contado() override { ++g_liberados; }
};
} // namespace

class tst_TPessoa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A null and an empty QString both give way to the company name, while a single space is kept
    // because nothing is trimmed.
    void nomeExibicao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("nome vazio") << QString() << QStringLiteral("ACME Ltda");
        QTest::addRow("texto vazio") << QStringLiteral("") << QStringLiteral("ACME Ltda");
        // Only the empty text counts as no name.
        QTest::addRow("um espaço") << QStringLiteral(" ") << QStringLiteral(" ");
        QTest::addRow("nome fantasia") << QStringLiteral("Acme") << QStringLiteral("Acme");
    }
    void nomeExibicao()
    {
        QFETCH(QString, nome);
        QFETCH(QString, esperado);
        const TPessoaJuridica pj(7, nome, QStringLiteral("ACME Ltda"));
        QCOMPARE(pj.NomeExibicao(), esperado);
        // Through the base, as a schedule's Favorecido is read.
        const TPessoa &p = pj;
        QCOMPARE(p.NomeExibicao(), esperado);
        QCOMPARE(p.ID(), 7);
        // An object built from values starts as new, with no GUID and an invalid creation date.
        QCOMPARE(p.State(), esNew);
        QVERIFY(p.GUID().isEmpty());
        QVERIFY(!p.CreateAt().isValid());

        const TPessoaFisica pf(8, nome);
        // A natural person has no second name to fall back on, so an empty name is shown empty.
        QCOMPARE(pf.NomeExibicao(), nome);
    }

    void textosDoEndereco()
    {
        TznEndereco so;
        so.setLogradouro(QStringLiteral("Rua XV"));
        // Separators are written even when the parts are empty: after the street come the comma
        // and two spaces, then the line break and three dashes for district, city, state and
        // postcode.
        QCOMPARE(so.EnderecoCompleto(), QStringLiteral("Rua XV,  \r\n -  -  - "));
        QCOMPARE(so.EnderecoSimples(), QStringLiteral("Rua XV,   - "));
        // The state is reached through the city, so an address without a city answers null.
        QVERIFY(!so.Estado());

        TznEndereco e;
        e.setLogradouro(QStringLiteral("Rua XV"));
        e.setNumero(QStringLiteral("10"));
        e.setComplemento(QStringLiteral("ap 3"));
        e.setBairro(QStringLiteral("Centro"));
        e.setCidadeNome(QStringLiteral("Curitiba"));
        e.setUFSigla(QStringLiteral("PR"));
        e.setCEP(QStringLiteral("80020000"));
        // No city object is set here; the city and state in the text come from the address's own
        // name fields.
        QCOMPARE(e.EnderecoCompleto(), QStringLiteral("Rua XV, 10 ap 3\r\nCentro - Curitiba - PR - 80020000"));
        QCOMPARE(e.EnderecoSimples(), QStringLiteral("Rua XV, 10 ap 3 - Centro"));
    }

    void cadaObjetoLiberadoUmaVez()
    {
        g_liberados = 0;
        {
            auto p = std::make_unique<Contado<TPessoaFisica>>(1, QStringLiteral("Fulano"));
            auto e = std::make_unique<Contado<TznEndereco>>();
            auto c = std::make_unique<Contado<TznCidade>>();
            auto uf = std::make_unique<Contado<TznEstado>>();
            uf->setSigla(QStringLiteral("PR"));
            // The move below empties uf, so the plain pointer is kept to recognise the same state
            // through the address.
            TznEstado *ufPtr = uf.get();
            c->setEstado(std::move(uf));
            e->setCidade(std::move(c));
            QCOMPARE(e->Estado(), ufPtr);
            p->setEndereco(std::move(e));
        }
        // One each for person, address, city and state: a missed release would give less than 4, a
        // double one more.
        QCOMPARE(g_liberados, 4);

        // Without address, or with an address without city.
        g_liberados = 0;
        {
            Contado<TPessoaJuridica> semEndereco(2, QStringLiteral("X"));
            auto p = std::make_unique<Contado<TPessoaFisica>>(3, QStringLiteral("Y"));
            p->setEndereco(std::make_unique<Contado<TznEndereco>>());
        }
        // The company, the person and the person's address make 3; the missing address and city
        // add nothing.
        QCOMPARE(g_liberados, 3);

        // Replacing an owned object frees the previous one.
        g_liberados = 0;
        // This person is not a counting type, so the 1 below can only be the address, freed by the
        // null assignment while the person still lives.
        TPessoaFisica p(4, QStringLiteral("Z"));
        p.setEndereco(std::make_unique<Contado<TznEndereco>>());
        p.setEndereco(nullptr);
        QCOMPARE(g_liberados, 1);
    }
};

QTEST_GUILESS_MAIN(tst_TPessoa)
#include "tst_TPessoa.moc"
