#pragma once
// One user action that writes several tables is one database transaction. While a
// TransacaoUnica is open, every write on the shared connection (these routines, DB.Utils'
// ExecutarSQL, GravarDataSets) joins the shared transaction without committing; Confirmar
// commits everything at once, and a unit that ends unconfirmed (an error, a refusal) rolls
// everything back. Outside a unit each write commits at once.

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class TDataSet;
class TIBQuery;
namespace fb {
class Transaction;
}

class TransacaoUnica
{
public:
    TransacaoUnica();
    ~TransacaoUnica();
    TransacaoUnica(const TransacaoUnica &) = delete;
    TransacaoUnica &operator=(const TransacaoUnica &) = delete;

    // Commits (a unit nested in another leaves that to the outer one).
    void Confirmar();
    static bool Ativa();

private:
    friend void GravarDataSets(const QList<TDataSet *> &aDataSets);
    TransacaoUnica *m_externa;
    QList<QPointer<TIBQuery>> m_aplicados;
    bool m_confirmada = false;
};

// Writes the datasets' cached edits (a dataset still editing is posted first and gets a
// new "ID" when its ID is 0 or less): committed at once, or inside the open unit.
void GravarDataSets(const QList<TDataSet *> &aDataSets);
inline void GravarDataSet(TDataSet &aDataSet) { GravarDataSets({&aDataSet}); }

// The one door for statements on the shared connection, with bound values. ExecutarComando
// commits at once outside a unit.
qint64 ExecutarComando(const QString &aSQL, const QVariantMap &aParams = {});
QVariant ConsultarValor(const QString &aSQL, const QVariantMap &aParams = {});
QList<QVariantList> ConsultarLinhas(const QString &aSQL, const QVariantMap &aParams = {});
// The same in another transaction on the shared database (a dialog's own, started here when
// needed): nothing here commits or rolls it back, and no unit touches it; its owner ends it.
// A null transaction means the shared one, as above.
qint64 ExecutarComando(fb::Transaction *aTransacao, const QString &aSQL, const QVariantMap &aParams = {});
QVariant ConsultarValor(fb::Transaction *aTransacao, const QString &aSQL, const QVariantMap &aParams = {});
QList<QVariantList> ConsultarLinhas(fb::Transaction *aTransacao, const QString &aSQL,
                                    const QVariantMap &aParams = {});
