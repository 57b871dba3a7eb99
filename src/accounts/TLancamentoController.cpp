/*
 * Puts the user's choices between the screens and LancamentoData: it asks through dialogs first
 * and hands over the work only once there is an answer. The data object does the filtering,
 * exporting and updating. The two dialogs of its own come from SetDialogos and sit in one record
 * shared by the whole program, so they outlive any controller, while file and message boxes come
 * from the base library.
 */
#include "accounts/TLancamentoController.h"

#include "accounts/TLancamentoData.h"
#include "base/CursorOcupado.h"
#include "base/Gateway.h"
#include "base/kxWindows.h"
#include "base/znDialogs.h"
#include "data/Relogio.h"

TLancamentoController *LancamentoController = nullptr;

namespace {

TDialogosLancamentoController &dialogos()
{
    // Built on first use, so SetDialogos may run before any controller exists and does not depend
    // on the order in which globals are set up.
    static TDialogosLancamentoController d;
    return d;
}

const QString FiltroCsv = QStringLiteral("Arquivos  CSV ( *.csv ) (*.csv);;Todos os arquivos ( *.* ) (*.*)");

} // namespace

TLancamentoController::TLancamentoController(QObject *parent) : QObject(parent)
{
    LancamentoController = this;
}

TLancamentoController::~TLancamentoController()
{
    // A later instance may have taken the global over; only the one still registered clears it.
    if (LancamentoController == this)
        LancamentoController = nullptr;
}

void TLancamentoController::SetDialogos(const TDialogosLancamentoController &aDialogos) { dialogos() = aDialogos; }

const TDialogosLancamentoController &TLancamentoController::Dialogos() { return dialogos(); }

void TLancamentoController::AbrirLancDeCategoria(int anorigem, int aCategoriaId, const QDate &De, const QDate &Ate)
{
    CursorOcupado ampulheta;
    LancamentoData->FiltrarLancDeCategoria(anorigem, aCategoriaId, De, Ate);
}

bool TLancamentoController::ExportarParaPersonalizado()
{
    if (!LancamentoData)
        return false;
    const QString proposto = GetDesktopFolder() + QStringLiteral("Lancamentos_")
                             + Relogio::Hoje().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".csv");
    const QString arquivo = kit::Gateway::GetSaveFileName(nullptr, QStringLiteral("Exportação Personalizada para CSV"),
                                                          proposto, FiltroCsv, QStringLiteral("csv"));
    if (arquivo.isEmpty())
        return false;
    bool gravado = false;
    {
        // The inner block ends the busy cursor before the warning or the question below appears.
        CursorOcupado ampulheta;
        gravado = LancamentoData->ExportarPersonalizado(arquivo);
    }
    if (!gravado) {
        WarningDialog(QStringLiteral("Ocorreu um erro ao exportar para personalizdao."), QString(), QStringLiteral("OK"),
                      QString());
        return false;
    }
    if (ConfirmDialogDefaultClose(QStringLiteral("Dados exportados para o arquivo:"), arquivo,
                                  QStringLiteral("Abrir o arquivo"), QStringLiteral("Fechar"), false)
        == kit::mrYes)
        kit::Gateway::OpenFile(arquivo);
    return true;
}

bool TLancamentoController::MudarLancCategoria(int anOrigem, int aCategoriaId, const QString &aCategoriaNome,
                                               const QList<int> &aLancIds)
{
    if (!dialogos().MudarCategoria || !LancamentoData)
        return false;
    const int nova = dialogos().MudarCategoria(anOrigem, aCategoriaId, aCategoriaNome);
    // An emptied choice comes back as 0 and goes on to the update; only a negative answer stops
    // here.
    if (nova < 0)
        return false;
    return LancamentoData->AlterarLancCategoria(anOrigem, aCategoriaId, nova, aLancIds);
}

void TLancamentoController::VerLancamentosDeCategoria(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)
{
    if (dialogos().ShowLancamentos)
        dialogos().ShowLancamentos(anOrigem, aCategoriaId, aCategoriaNome);
}
