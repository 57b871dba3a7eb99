/*
 * Joins an address's own denormalised fields into display text, reading nothing through Cidade, so
 * both forms work when no city object is set.
 */
#include "contacts/TznEndereco.h"

QString TznEndereco::EnderecoCompleto() const
{
    return FLogradouro + QStringLiteral(", ") + FNumero + QLatin1Char(' ') + FComplemento + QStringLiteral("\r\n")
        + FBairro + QStringLiteral(" - ") + FCidadeNome + QStringLiteral(" - ") + FUFSigla + QStringLiteral(" - ")
        + FCEP;
}

QString TznEndereco::EnderecoSimples() const
{
    return FLogradouro + QStringLiteral(", ") + FNumero + QLatin1Char(' ') + FComplemento + QStringLiteral(" - ")
        + FBairro;
}
