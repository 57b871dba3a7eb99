/*
 * Hands TBackupDB a set of callbacks, so that the backup code can ask for a file, show messages
 * and signal a busy state without depending on the dialogs itself.
 */
#include "app/ui/InstalarDialogosBackup.h"

#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "data/DB.Backup.h"

#include <QCursor>
#include <QGuiApplication>

void InstalarDialogosBackup()
{
    TDialogosBackup d;
    d.SalvarBackup = [](const TPedidoSalvarBackup &p) {
        kit::FileChooserRequest r;
        r.kind = kit::FileChooserKind::Save;
        r.title = p.Titulo;
        r.directory = p.Proposta;  // the dialog opens in its own default folder
        r.filter = p.Filtro;
        r.defaultSuffix = p.Sufixo;
        r.acceptLabel = QStringLiteral("Fazer Backup");
        r.nonNative = true;
        // An empty list of chosen files gives an empty string here.
        return kit::Gateway::ChooseFiles(r).value(0);
    };
    d.Informar = [](const QString &m) { MostrarInformacao(m); };
    d.MostrarErro = [](const QString &m) { MostrarErro(m); };
    d.Aguarde = [](bool ocupado) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Override cursors stack, so each call with true needs a matching one with false.
        if (ocupado)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    TBackupDB::SetDialogos(d);
}
