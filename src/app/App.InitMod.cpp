/*
 * Builds the program's data modules and its main window, and frees them in the opposite order. The
 * module table and the window factory must be handed in before the matching Init call.
 * InitDataModules makes the update and connection modules first and goes on to the table only once
 * the data file is open. The modules made go into one list, which reopening, listing and freeing
 * all walk.
 */
#include "app/App.InitMod.h"
#include "app/App.Consts.h"
#include "app/TSettings.h"
#include "data/DataSet.h"
#include "data/TConnection.h"
#include "data/TUpdateData.h"
#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"
#include "base/znDialogs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

namespace {

QList<TModuloDados> g_modulos;
// Owned by the application object; kept here to free them in reverse order.
QList<QPointer<QObject>> g_criados;
QPointer<QObject> g_mainForm;
std::function<QObject *()> g_criarJanela;

template <class T>
T *criar()
{
    auto *modulo = new T(QCoreApplication::instance());
    g_criados << modulo;
    return modulo;
}

} // namespace

void DefinirModulosDados(const QList<TModuloDados> &aModulos) { g_modulos = aModulos; }

void InitDataModules()
{
    TUpdateData *update = criar<TUpdateData>();
    update->OnErro = [](const QString &mensagem) { MostrarErro(mensagem); };
    update->OnAguarde = [](bool ocupado) {
        // Override cursors need a QGuiApplication; under a plain QCoreApplication the notice is
        // dropped.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Qt stacks override cursors, so each call with true needs one with false, or the wait
        // cursor stays.
        if (ocupado)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };

    TConnection *connection = criar<TConnection>();
    // On failure the two modules already made stay in the list, so LiberarDataModules still frees
    // them.
    if (!connection->AbrirArquivoDados(AberturaArquivoDados()) || InicializacaoFalhou)
        return;

    for (const TModuloDados &m : std::as_const(g_modulos)) {
        QObject *modulo = m.Criar(QCoreApplication::instance());
        // A name the module gave itself wins; otherwise ModulosCriados reports the table's name.
        if (modulo && modulo->objectName().isEmpty())
            modulo->setObjectName(m.Nome);
        g_criados << modulo;
    }
}

TAberturaDados AberturaArquivoDados()
{
    TAberturaDados abertura;
    abertura.DatabaseName = Settings->DatabaseName();
    abertura.DatabasePath = Settings->DatabasePath();
    abertura.Template = GetAppPath() + NomeArquivoDados;
    abertura.NomeProduto = NomeProduto;
    abertura.Senha = Settings->SenhaAdministradorBanco();
    abertura.MostrarErro = [](const QString &mensagem, const QString &detalhe) {
        ErrorDialog(mensagem, detalhe, QStringLiteral("OK"), QString());
    };
    return abertura;
}

void ReabrirDataSetsAbertos()
{
    for (const QPointer<QObject> &m : std::as_const(g_criados)) {
        if (!m)
            continue;
        for (TDataSet *ds : m->findChildren<TDataSet *>()) {
            if (ds->active() && ds->state() == dsBrowse) {
                ds->close();
                ds->open();
            }
        }
    }
}

void DefinirCriacaoJanelaPrincipal(std::function<QObject *()> aCriar) { g_criarJanela = std::move(aCriar); }

void InitMainForm()
{
    // A second call does nothing while the window lives; once it is destroyed the QPointer is null
    // and a new one can be made.
    if (!g_criarJanela || g_mainForm)
        return;
    g_mainForm = g_criarJanela();
}

QObject *MainForm() { return g_mainForm; }

QStringList ModulosCriados()
{
    QStringList nomes;
    for (const QPointer<QObject> &m : std::as_const(g_criados))
        if (m)
            nomes << (m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className()) : m->objectName());
    return nomes;
}

void LiberarDataModules()
{
    // The window and its frames first: they use the data modules.
    delete g_mainForm.data();
    while (!g_criados.isEmpty()) {
        // If a module was already destroyed, its QPointer is null and the delete does nothing.
        QPointer<QObject> m = g_criados.takeLast();
        delete m.data();
    }
}
