#include "accounts/TFrequencia.h"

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
    // QDate::addMonths already takes the month's last day when the day does not exist.
    switch (FTipo) {
    case tfDiario: return aVencimento.addDays(FIntervalo);
    case tfSemanal: return aVencimento.addDays(7LL * FIntervalo);
    case tfMensal: return aVencimento.addMonths(FIntervalo);
    case tfAnual: return aVencimento.addMonths(12 * FIntervalo);
    case tfUnica: break;
    }
    return aVencimento;
}
