#include "ProgramaBackup.h"

#include "app/App.Sinais.h"
#include "app/TSessao.h"
#include "app/TSettings.h"
#include "app/ui/InstalarDialogosBackup.h"
#include "app/ui/TBackupForm.h"
#include "data/Backup.TableData.h"
#include "data/DB.Backup.h"
#include "data/Relations.Classes.h"
#include "kit/DXResources.h"
#include "kit/DesktopGateway.h"
#include "kit/TImagensDm.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QPointer>
#include <memory>

namespace {

// What a support person (or a test of the running program) follows.
Q_LOGGING_CATEGORY(lcBackup, "talvoro.backup")

QPointer<TBackupTableData> g_tableData;
QPointer<TBackupDB> g_backupDB;
QPointer<TImagensDm> g_imagens;

// A termination signal closes the open dialogs as cancelled and ends the loop; a restore
// still running is awaited by the window.
void encerrarPorSinal()
{
    for (int i = 0; i < 20 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialogo = qobject_cast<QDialog *>(w); dialogo && dialogo->isVisible() && !qobject_cast<TBackupForm *>(w))
            dialogo->done(QDialog::Rejected);
    QCoreApplication::exit(0);
}

} // namespace

TBackupForm *IniciarProgramaBackup()
{
    TSessao::Initialize();
    // A restored previous-generation archive is migrated through these classes.
    RegistrarClassesRelacao();
    kit::DesktopGateway::Install();
    InstalarDialogosBackup();
    static const bool traduzido = DXResources::InstalarTraducoes(QCoreApplication::instance());
    Q_UNUSED(traduzido);

    // Always the settings' own data file: this program takes no parameters.
    TSettings::Initialize(false, QString());
    QObject *dono = QCoreApplication::instance();
    g_tableData = new TBackupTableData(dono);
    g_backupDB = new TBackupDB(dono);
    g_imagens = new TImagensDm(dono);
    auto *form = new TBackupForm(nullptr, true);
    kit::DesktopGateway::SetMainForm(form);
    form->Abrir();
    return form;
}

void FinalizarProgramaBackup()
{
    kit::DesktopGateway::SetMainForm(nullptr);
    delete g_imagens.data();
    delete g_backupDB.data();
    delete g_tableData.data();
    TSettings::Finalize();
}

int ExecutarProgramaBackup()
{
    Sinais::Instalar(encerrarPorSinal);
    std::unique_ptr<TBackupForm> form(IniciarProgramaBackup());
    int codigo = 0;
    if (!Sinais::Recebido()) {
        form->show();
        qCInfo(lcBackup).noquote() << "Janela de backup aberta:" << form->windowTitle();
        codigo = QCoreApplication::exec();
    }
    form.reset();
    FinalizarProgramaBackup();
    qCInfo(lcBackup) << "Programa de backup encerrado.";
    return codigo;
}
