/*
 * Shows the automatic backup's error log in a read-only text box with a button to close it. The
 * constructor reads the file once, so text written while the dialog is open does not appear. Show
 * returns only when the user has closed the dialog.
 */
#include "app/ui/TErroBackupAutoForm.h"

#include "app/TSettings.h"
#include "app/ui/AppJanelas.h"
#include "base/Protegido.h"
#include "data/Backup.Utils.h"
#include "data/TextFile.h"
#include "kit/TznButton.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TErroBackupAutoForm::TErroBackupAutoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ErroBackupAutoForm"));
    setWindowTitle(QStringLiteral("Erro do backup automático"));
    resize(520, 320);

    memErro = new QPlainTextEdit(this);
    memErro->setObjectName(QStringLiteral("memErro"));
    memErro->setReadOnly(true);
    // Written by the automatic-backup program, in the system's code page or UTF-8.
    if (Settings) {
        QFile log(ArquivoErroBackupAuto(Settings->BackupAutoPath()));
        // A log that is missing or cannot be read leaves the box empty, without a message.
        if (log.open(QIODevice::ReadOnly))
            memErro->setPlainText(TextFile::decode(log.readAll()));
    }

    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    btFechar = NovoBotaoDialogo(pnBottom, QStringLiteral("Fechar"), QStringLiteral("btFechar"), 0, true);
    btFechar->SetDefaultAction(daCancel);
    barra->addStretch();
    barra->addWidget(btFechar);

    auto *layout = new QVBoxLayout(this);
    // The outer layout has no margins so that the bottom bar reaches the window's edges; the text
    // gets its own 12-pixel margin from the inner layout.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(12, 12, 12, 12);
    corpo->addWidget(memErro);
    layout->addLayout(corpo, 1);
    layout->addWidget(pnBottom);

    kit::Ligar(btFechar, &QAbstractButton::clicked, this, [this] { accept(); });
}

void TErroBackupAutoForm::Show(QWidget *parent)
{
    TErroBackupAutoForm form(parent);
    form.exec();
}
