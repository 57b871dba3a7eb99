/*
 * Edits two values of the automatic backup: the number of days to keep and the destination folder.
 * The constructor loads both from the global Settings, the browse button replaces the folder text
 * after a write test, and nothing reaches Settings until btSalvarClick accepts the folder.
 * Cancelling just rejects the dialog, so the stored values stay as they were. The code tolerates a
 * null Settings: the fields then start from defaults and saving stores nothing.
 */
#include "app/ui/TBackupConfigForm.h"

#include "app/TConfigData.h"
#include "app/TSettings.h"
#include "app/ui/AppJanelas.h"
#include "base/Gateway.h"
#include "base/Protegido.h"
#include "base/kxDialogs.h"
#include "kit/TznButton.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TBackupConfigForm::TBackupConfigForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupConfigForm"));
    setWindowTitle(QStringLiteral("Configurações de backup"));
    setMinimumWidth(520);

    auto *titulo = new QLabel(QStringLiteral("Configurações de backup automático"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    titulo->setFont(FonteTamanho(12, true));

    auto *lblManter = new QLabel(QStringLiteral("Manter backup dos últimos"), this);
    edtDias = new QSpinBox(this);
    edtDias->setObjectName(QStringLiteral("edtDias"));
    // The spin box and the qBound below must use the same limits.
    edtDias->setRange(2, 30);
    // A stored value outside the limits is pulled in before it is shown: 45 becomes 30 and 0
    // becomes 2. Without Settings the field starts at 7.
    edtDias->setValue(Settings ? qBound(2, Settings->IntervaloBackups(), 30) : 7);
    lblManter->setBuddy(edtDias);
    auto *lblDias = new QLabel(QStringLiteral("dias."), this);

    auto *lblPasta = new QLabel(QStringLiteral("Pasta onde será salvo o backup automático"), this);
    edtPasta = new QLineEdit(this);
    edtPasta->setObjectName(QStringLiteral("edtPasta"));
    // The folder is shown with the separators of the platform; btSalvarClick turns them back
    // before storing.
    edtPasta->setText(Settings ? QDir::toNativeSeparators(Settings->BackupAutoPath()) : QString());
    lblPasta->setBuddy(edtPasta);
    btProcurar = NovoBotaoDialogo(this, QStringLiteral("Procurar..."), QStringLiteral("btProcurar"), 0);
    btProcurar->setToolTip(QStringLiteral("Clique aqui para selecionar o diretório de backup automático"));

    auto *dias = new QHBoxLayout;
    dias->addWidget(lblManter);
    dias->addWidget(edtDias);
    dias->addWidget(lblDias);
    dias->addStretch();
    auto *pasta = new QHBoxLayout;
    pasta->addWidget(edtPasta, 1);
    pasta->addWidget(btProcurar);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(20, 16, 20, 16);
    corpo->addWidget(titulo);
    corpo->addSpacing(8);
    corpo->addLayout(dias);
    corpo->addSpacing(8);
    corpo->addWidget(lblPasta);
    corpo->addLayout(pasta);
    corpo->addStretch();

    QBoxLayout *barra = nullptr;
    QWidget *pnBottom = NovaBarraInferior(this, &barra);
    btSalvar = NovoBotaoDialogo(pnBottom, QStringLiteral("Salvar"), QStringLiteral("btSalvar"), 0, true);
    btCancelar = NovoBotaoDialogo(pnBottom, QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), 0);
    btCancelar->SetDefaultAction(daCancel);
    barra->addStretch();
    barra->addWidget(btSalvar);
    barra->addWidget(btCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(corpo, 1);
    layout->addWidget(pnBottom);

    kit::Ligar(btProcurar, &QAbstractButton::clicked, this, &TBackupConfigForm::btProcurarClick);
    kit::Ligar(btSalvar, &QAbstractButton::clicked, this, &TBackupConfigForm::btSalvarClick);
    kit::Ligar(btCancelar, &QAbstractButton::clicked, this, [this] { reject(); });
}

// Blocks until the dialog closes. The caller gets no result, so it can't tell saving from
// cancelling here.
void TBackupConfigForm::Show(QWidget *parent)
{
    TBackupConfigForm form(parent);
    form.exec();
}

// Changes only the text field. A cancelled choice or a folder that fails the write test leaves the
// previous text in place.
void TBackupConfigForm::btProcurarClick()
{
    const QString pasta = kit::Gateway::GetExistingDirectory(
        this, QStringLiteral("Escolha a pasta onde deseja salvar o backup automático"), edtPasta->text());
    if (pasta.isEmpty())
        return;
    // The settings dialog's test: a file of a name of its own, so none of the user's is touched.
    if (!TConfigData::PastaPermiteGravar(pasta)) {
        MostrarErro(QStringLiteral("Usuário sem permissão para escrita na pasta selecionada!"));
        return;
    }
    edtPasta->setText(QDir::toNativeSeparators(pasta));
}

void TBackupConfigForm::btSalvarClick()
{
    // The user can type here freely, so outer spaces are dropped: " /dados/backup " is checked and
    // stored as "/dados/backup".
    const QString pasta = QDir::fromNativeSeparators(edtPasta->text().trimmed());
    // A missing folder is refused and not created, and the return before accept() keeps the dialog
    // open for a correction.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        MostrarInformacao(QStringLiteral("O diretório informado não existe.\r\n\r\nInforme um diretório válido para salvar!"));
        return;
    }
    if (Settings) {
        // Both values are stored together, after the folder check, so a refused folder doesn't
        // leave just the new number of days saved.
        Settings->SetBackupAutoPath(pasta);
        Settings->SetIntervaloBackups(edtDias->value());
    }
    accept();
}
