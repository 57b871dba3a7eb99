// The password dialog behind TConfigData.RegistrarSenha and AlterarSenha, on a real data
// file: what the user types becomes the pending access key.

#include "ConfigTestFile.h"
#include "ModalDriver.h"

#include "app/TConfigData.h"
#include "app/znEncryption.h"
#include "kit/TznButton.h"

#include <QLineEdit>
#include <QTest>

class tst_TSenhaForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<ConfigTestFile> m_file;
private slots:
    void initTestCase() { m_file = std::make_unique<ConfigTestFile>(); }
    void cleanupTestCase() { m_file.reset(); }
    void registrarSenha();
};

void tst_TSenhaForm::registrarSenha()
{
    ConfigTestFile &f = *m_file;
    TConfigData cfg;
    bool ok = false;
    QVERIFY(kittest::DriveModal([&] { ok = cfg.RegistrarSenha(nullptr, false); }, [](QWidget *d) {
        kittest::Find<QLineEdit>(d, QStringLiteral("edtNovaSenha"))->setText(QStringLiteral("abcd"));
        kittest::Find<QLineEdit>(d, QStringLiteral("edtRepetirSenha"))->setText(QStringLiteral("abcd"));
        kittest::Find<TznButton>(d, QStringLiteral("btOK"))->click();
    }));
    QVERIFY(ok);
    QCOMPARE(cfg.qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).asString(), MD5Hex(QStringLiteral("abcd")));
    // Nothing reaches the file until the settings are saved.
    QVERIFY(f.value(QStringLiteral("select CHAVE_ACESSO from CONFIG")).isNull());
    cfg.qrConfig.post();
    cfg.GravarConfig();
    QCOMPARE(f.value(QStringLiteral("select CHAVE_ACESSO from CONFIG")).toString(), MD5Hex(QStringLiteral("abcd")));
    QVERIFY(cfg.SenhaConfere(QStringLiteral("abcd")));

    // Cancelled: the pending key stays as it was.
    cfg.EditarConfigRegistro();
    QVERIFY(kittest::DriveModal([&] { ok = cfg.AlterarSenha(nullptr); }, [](QWidget *d) {
        kittest::Find<TznButton>(d, QStringLiteral("btCancelar"))->click();
    }));
    QVERIFY(!ok);
    QCOMPARE(cfg.qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).asString(), MD5Hex(QStringLiteral("abcd")));
}

QTEST_MAIN(tst_TSenhaForm)
#include "tst_TSenhaForm.moc"
