#pragma once
// A repetition rule of schedules (one FREQUENCIA row) and the next due date it gives.
// The schedules use it; the categories module creates the objects and caches them by id,
// which is why it lives below the schedules library.

#include <QDate>
#include <QList>
#include <QString>

enum TTipoFrequencia { tfUnica = 0, tfDiario = 1, tfSemanal = 2, tfMensal = 3, tfAnual = 4 };

class TFrequencia
{
public:
    TFrequencia(int anID, const QString &aNome, TTipoFrequencia aTipo, int anIntervalo, bool PodeEditar);
    TFrequencia(int anID, const QString &aNome, int aTipo, int anIntervalo, bool PodeEditar);
    // A rule with no row behind it (tests, previews).
    TFrequencia(TTipoFrequencia aTipo, int anIntervalo) : TFrequencia(0, QString(), aTipo, anIntervalo, true) {}

    // 1 to 4 give the kinds from tfDiario to tfAnual; any other number tfUnica.
    static TTipoFrequencia IntToTipo(int anIntTipo);

    int ID() const { return FID; }
    QString Nome() const { return FNome; }
    TTipoFrequencia Tipo() const { return FTipo; }
    int Intervalo() const { return FIntervalo; }
    bool Editavel() const { return FEditavel; }

    int TipoAsInteger() const { return int(FTipo); }
    bool Repete() const { return FTipo != tfUnica; }
    // The due date after aVencimento. Each step starts from the date it is given, so a
    // series walked step by step keeps a shortened day (31/01, 29/02, 29/03).
    QDate ProximoVencimento(const QDate &aVencimento) const;
    // The due dates of n installments from aPrimeiro, each the next of the one before.
    // Monthly and yearly ones take the first one's day of the month, or the month's last day
    // when it is shorter (31/01, 29/02, 31/03, 30/04); daily and weekly ones keep their step.
    QList<QDate> VencimentosDasParcelas(const QDate &aPrimeiro, int n) const;

private:
    int FID;
    QString FNome;
    TTipoFrequencia FTipo;
    int FIntervalo;
    bool FEditavel;
};

Q_DECLARE_METATYPE(TTipoFrequencia)
