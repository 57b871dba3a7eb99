/*
 * Supplies the extended variant of the statement: the base constructor receives true, and printing
 * goes through the inherited imprimir.
 */
#include "reports/ui/TExtratoExRelQR.h"

#include <QCoreApplication>

TExtratoExRelQR::TExtratoExRelQR(QObject *parent) : TExtratoRelQR(true, parent) {}

TdxfmPreviewWdxBar *TExtratoExRelQR::ImprimirRel(const QString &aFiltro) {
    return imprimir(new TExtratoExRelQR(QCoreApplication::instance()), aFiltro);
}
