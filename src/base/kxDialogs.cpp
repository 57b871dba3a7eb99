/*
 * Passes the short message forms on to the general dialog routines with fixed Portuguese captions,
 * so that callers supply only the text; the two questions return the dialog's result unchanged.
 */
#include "base/kxDialogs.h"

#include "base/znDialogs.h"

int Confirmar(const QString &aMessage)
{
    return ConfirmDialog(aMessage, QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false);
}

int ConfirmarPadraoNao(const QString &aMessage)
{
    return ConfirmDialogDefaultClose(aMessage, QString(), QStringLiteral("&Sim"), QStringLiteral("&Não"), false);
}

void MostrarErro(const QString &aMessage)
{
    ErrorDialog(aMessage, QString(), QStringLiteral("OK"), QString());
}

void MostrarInformacao(const QString &aMessage)
{
    InformationDialog(aMessage, QString(), QStringLiteral("OK"), QString());
}
