#pragma once
// Dates that period choices accept, Portuguese month names, and the period kinds of the
// cash-flow screens.

#include <QDate>
#include <QDateTime>
#include <QString>

// The earliest and latest date-times a period may reach: 1 January of the year 216
// months before today at 0:00, and 31 December of the year 180 months after today at
// 23:59:59.999. Set when the program starts.
extern QDateTime DataMinimaPermitida;
extern QDateTime DataMaximaPermitida;
// Sets both from the given day (tests pass a fixed one).
void DefinirDatasPermitidas(const QDate &aHoje);

// The widest bounds, read by callers as "no period": 1 January 100 at 0:00 and
// 31 December 9999 at 23:59:59.999.
QDateTime MenorDataHora();
QDateTime MaiorDataHora();
// The last moment of a day.
QDateTime FimDoDia(const QDate &aData);

// "Janeiro" .. "Dezembro" by the month of aData; empty for an invalid date.
QString NomeMes(const QDate &aData);

enum TznTipoIntervalo { tiDiario, tiSemanal, tiMensal, tiBimestral, tiTrimestral, tiSemestral, tiAnual };

class TznIntervalo
{
public:
    TznIntervalo(TznTipoIntervalo aTipo, const QString &aDescricao) : m_tipo(aTipo), m_descricao(aDescricao) {}
    TznTipoIntervalo Tipo() const { return m_tipo; }
    void SetTipo(TznTipoIntervalo value) { m_tipo = value; }
    QString Descricao() const { return m_descricao; }
    void SetDescricao(const QString &value) { m_descricao = value; }

private:
    TznTipoIntervalo m_tipo;
    QString m_descricao;
};
