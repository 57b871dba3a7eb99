// The one guard of actions, slots and event handlers: what each kind of failure shows, slots
// connected through it, and a bound edit whose write fails while the user types.
#include "KitTestResponder.h"
#include "base/Protegido.h"
#include "data/Abort.h"
#include "data/DataSet.h"
#include "data/fb/FbError.h"
#include "kit/DBControls.h"

#include <QLineEdit>
#include <QTest>

namespace {

class Emissor : public QObject
{
    Q_OBJECT
signals:
    void feito(int aValor, const QString &aTexto);
};

class Receptor : public QObject
{
public:
    int recebido = 0;
    void receber(int aValor) { recebido = aValor; }
    void falhar() { throw fb::Error(QStringLiteral("Falhou no membro.")); }
};

} // namespace

class tst_Protegido : public QObject
{
    Q_OBJECT

private slots:
    void oQueCadaFalhaMostra();
    void slotsLigadosPelaGuarda();
    void edicaoRecusadaAoDigitar();
};

void tst_Protegido::oQueCadaFalhaMostra()
{
    KitTestResponder user;
    user.Ok(QStringLiteral("Sem conexão."));
    QVERIFY(!kit::Protegido([] { throw fb::Error(QStringLiteral("Sem conexão.")); }));
    QCOMPARE(user.Last().kind, kit::MessageKind::Error);
    // A silent abort stays silent.
    QVERIFY(!kit::Protegido([] { Abort(); }));
    QCOMPARE(user.Requests().size(), 1);
    // Whatever else is thrown still gets a message.
    user.Ok(QStringLiteral("Ocorreu um erro inesperado."));
    QVERIFY(!kit::Protegido([] { throw 42; }));
    QCOMPARE(user.Requests().size(), 2);
    // Logged, not shown, where no dialog may open.
    QTest::ignoreMessage(QtWarningMsg, "Ao fechar.");
    QVERIFY(!kit::Protegido([] { throw std::runtime_error("Ao fechar."); }, kit::TFalha::Registrar));
    QCOMPARE(user.Requests().size(), 2);
    QVERIFY(kit::Protegido([] {}));
    QCOMPARE(user.Pending(), 0);
}

void tst_Protegido::slotsLigadosPelaGuarda()
{
    KitTestResponder user;
    Emissor e;
    Receptor r;
    QString texto;
    kit::Ligar(&e, &Emissor::feito, &r, [&](int, const QString &t) { texto = t; });
    kit::Ligar(&e, &Emissor::feito, &r, &Receptor::receber);
    kit::Ligar(&e, &Emissor::feito, &r, [](int v) {
        if (v < 0)
            throw fb::Error(QStringLiteral("Valor negativo."));
    });
    emit e.feito(7, QStringLiteral("sete"));
    QCOMPARE(texto, QStringLiteral("sete"));
    QCOMPARE(r.recebido, 7);
    QCOMPARE(user.Requests().size(), 0);
    // The failing slot is told; the other slots of the signal still ran.
    user.Ok(QStringLiteral("Valor negativo."));
    emit e.feito(-1, QStringLiteral("menos"));
    QCOMPARE(texto, QStringLiteral("menos"));
    QCOMPARE(r.recebido, -1);
    QCOMPARE(user.Requests().size(), 1);
    user.Ok(QStringLiteral("Falhou no membro."));
    kit::Ligar(&e, &Emissor::feito, &r, &Receptor::falhar);
    emit e.feito(1, QString());
    QCOMPARE(user.Requests().size(), 2);
    QCOMPARE(user.Pending(), 0);
}

// The dataset refuses the edit while the user types: the refusal is shown, nothing leaves
// the keystroke's slot, and the edit still works afterwards.
void tst_Protegido::edicaoRecusadaAoDigitar()
{
    KitTestResponder user;
    TDataSet ds;
    ds.addField("NOME", ftString, 40);
    ds.open();
    ds.append();
    ds.fieldByName("NOME").setAsString(QStringLiteral("Ana"));
    ds.post();
    bool recusar = true;
    ds.beforeEdit = [&](TDataSet &) {
        if (recusar)
            throw fb::Error(QStringLiteral("Registro bloqueado por outro usuário."));
    };
    QLineEdit edit;
    kit::LigarTexto(&edit, ds, QStringLiteral("NOME"));
    QCOMPARE(edit.text(), QStringLiteral("Ana"));
    user.Ok(QStringLiteral("Registro bloqueado"));
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(user.Requests().size(), 1);
    QCOMPARE(user.Last().kind, kit::MessageKind::Error);
    QCOMPARE(ds.fieldByName("NOME").asString(), QStringLiteral("Ana"));
    recusar = false;
    QTest::keyClicks(&edit, QStringLiteral("y"));
    QCOMPARE(ds.fieldByName("NOME").asString(), QStringLiteral("Anaxy"));
    QCOMPARE(user.Pending(), 0);
}

QTEST_MAIN(tst_Protegido)
#include "tst_Protegido.moc"
