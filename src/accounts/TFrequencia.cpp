#include "accounts/TFrequencia.h"

#include <algorithm>

TFrequencia::TFrequencia(int anID, const QString &aNome, TTipoFrequencia aTipo, int anIntervalo, bool PodeEditar)
    : FID(anID), FNome(aNome), FTipo(aTipo), FIntervalo(anIntervalo), FEditavel(PodeEditar)
{
}

TFrequencia::TFrequencia(int anID, const QString &aNome, int aTipo, int anIntervalo, bool PodeEditar)
    : TFrequencia(anID, aNome, IntToTipo(aTipo), anIntervalo, PodeEditar)
{
}

TTipoFrequencia TFrequencia::IntToTipo(int anIntTipo)
{
    switch (anIntTipo) {
    case 1: return tfDiario;
    case 2: return tfSemanal;
    case 3: return tfMensal;
    case 4: return tfAnual;
    default: return tfUnica;
    }
}

QDate TFrequencia::ProximoVencimento(const QDate &aVencimento) const
{
    // QDate::addMonths already takes the month's last day when the day does not exist. An
    // interval below 1 (the editor accepts 0) counts as 1, so a repeating date moves forward.
    const int passo = std::max(1, FIntervalo);
    switch (FTipo) {
    case tfDiario: return aVencimento.addDays(passo);
    case tfSemanal: return aVencimento.addDays(7LL * passo);
    case tfMensal: return aVencimento.addMonths(passo);
    case tfAnual: return aVencimento.addMonths(12 * passo);
    case tfUnica: break;
    }
    return aVencimento;
}

QList<QDate> TFrequencia::VencimentosDasParcelas(const QDate &aPrimeiro, int n) const
{
    QList<QDate> out;
    if (n < 1 || !aPrimeiro.isValid())
        return out;
    const int dia = aPrimeiro.day();
    const bool porMes = FTipo == tfMensal || FTipo == tfAnual;
    QDate d = aPrimeiro;
    out << d;
    for (int i = 1; i < n; ++i) {
        d = ProximoVencimento(d);
        // As near the first one's day as the month allows (a step from 29/02 lands on the 29th).
        if (porMes && d.day() < dia)
            d = QDate(d.year(), d.month(), std::min(dia, d.daysInMonth()));
        out << d;
    }
    return out;
}
