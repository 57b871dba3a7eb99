/*
 * Builds the schedules lists' cell styles once, on the first call, and hands later callers the
 * same constant set. The window text colour is read from the application palette at that moment,
 * so a palette changed afterwards does not reach these styles.
 */
#include "schedules/ui/TProgramacaoDataViews.h"

#include <QGuiApplication>
#include <QPalette>

const TProgramacaoDataViews::TEstilos &TProgramacaoDataViews::Estilos()
{
    static const TEstilos estilos = [] {
        const QColor branco(Qt::white);
        const QColor azul(0, 89, 179);
        const QColor vermelho(185, 0, 0);
        const QColor textoJanela = QGuiApplication::palette().color(QPalette::WindowText);
        TEstilos e;
        e.stGrupoTipoConta = {branco, azul, std::nullopt};
        e.stProgRed = {QColor(), vermelho, std::nullopt};
        e.stGrupoParaHoje = {branco, azul, std::nullopt};
        e.stGrupoVencidos = {branco, vermelho, std::nullopt};
        e.stGrupoProximos = {branco, textoJanela, std::nullopt};
        e.stProgNormal = {QColor(), textoJanela, std::nullopt};
        e.stFooter = {branco, QColor(), std::nullopt};
        e.stGrupoPagar = {branco, vermelho, std::nullopt};
        e.stGrupoReceber = {QColor(), azul, std::nullopt};
        // A default QFont starts from the application's font, so the cancelled style differs from
        // it in the strike-out alone.
        QFont riscado;
        riscado.setStrikeOut(true);
        e.stProgCancelado = {QColor(), QColor(Qt::gray), riscado};
        e.stAreaSaldo = {QColor(255, 205, 159), QColor(), std::nullopt};
        return e;
    }();
    return estilos;
}
