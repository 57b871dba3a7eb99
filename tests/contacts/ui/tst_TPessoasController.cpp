// The people controller under a real application object: the busy cursor is shown while a
// payee is looked up and the normal cursor comes back, also when the look-up fails.

#include "ClientesFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtTest>

class tst_TPessoasController : public QObject
{
    Q_OBJECT

private:
    clientes::Fixture d;

private Q_SLOTS:
    void init()
    {
        if (!TestDataFile::templateExists())
            QSKIP("the template data file is not built");
        QVERIFY(d.abrir());
    }
    void cleanup() { d.fechar(); }

    void cursorRestaurado()
    {
        const int id = d.cliente({QStringLiteral("Fulano")});
        Qt::CursorShape durante = Qt::ArrowCursor;
        // The look-up's query opens under the busy cursor.
        d.dados->qrFindCliente.afterOpen = [&](TDataSet &) {
            if (QGuiApplication::overrideCursor())
                durante = QGuiApplication::overrideCursor()->shape();
        };
        std::unique_ptr<TPessoa> p = d.pessoas->PessoaById(id);
        QVERIFY(p);
        QCOMPARE(durante, Qt::WaitCursor);
        QVERIFY(!QGuiApplication::overrideCursor());

        d.exec(QStringLiteral("delete from CLIENTE where ID = :id"), {{QStringLiteral("id"), id}});
        QVERIFY(!d.pessoas->PessoaById(id));
        QVERIFY(!QGuiApplication::overrideCursor());

        d.conn->Desconectar();
        QVERIFY_THROWS_EXCEPTION(std::exception, d.pessoas->PessoaById(id));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(tst_TPessoasController)
#include "tst_TPessoasController.moc"
