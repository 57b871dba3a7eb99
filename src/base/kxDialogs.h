#pragma once
// The message forms used most.

#include <QString>

// A yes/no question with Yes as the default: 6 or 7.
int Confirmar(const QString &aMessage);
// The same question with No as the default: 6 or 7.
int ConfirmarPadraoNao(const QString &aMessage);
void MostrarErro(const QString &aMessage);
void MostrarInformacao(const QString &aMessage);
