#pragma once
// The transactions controller: the entry point of the category and cost-centre editors and
// of the accounts screen for listing a category's transactions, moving selected ones to
// another category or cost centre, and the custom CSV export of the statement.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The dialogs the controller opens, installed by the screen tier (tests install stand-ins);
// a missing one counts as cancelled.
struct TDialogosLancamentoController
{
    // The transactions of a category (anOrigem 0) or cost centre (1), modal.
    std::function<void(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)> ShowLancamentos;
    // The new category or cost centre: its id (0 when the choice was emptied), -1 when cancelled.
    std::function<int(int anOrigem, int aCategoriaId, const QString &aCategoriaNome)> MudarCategoria;
};

class TLancamentoController : public QObject
{
    Q_OBJECT
public:
    explicit TLancamentoController(QObject *parent = nullptr);
    ~TLancamentoController() override;

    // TLancamentoData::FiltrarLancDeCategoria under the busy cursor.
    void AbrirLancDeCategoria(int anorigem, int aCategoriaId, const QDate &De, const QDate &Ate);
    // Asks for the file (proposed on the desktop as "Lancamentos_ddmmyyyy.csv"), writes the
    // statement's incomes and expenses there and offers to open it; false when cancelled
    // or not written.
    bool ExportarParaPersonalizado();
    // Asks for the new category or cost centre and moves the transactions there.
    bool MudarLancCategoria(int anOrigem, int aCategoriaId, const QString &aCategoriaNome, const QList<int> &aLancIds);
    void VerLancamentosDeCategoria(int anOrigem, int aCategoriaId, const QString &aCategoriaNome);

    static void SetDialogos(const TDialogosLancamentoController &aDialogos);
    static const TDialogosLancamentoController &Dialogos();
};

// The one global instance (set while a TLancamentoController exists).
extern TLancamentoController *LancamentoController;
