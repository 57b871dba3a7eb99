/*
 * Builds people from an id and names, and supplies the company's variant of the virtual name
 * behind NomeExibicao.
 */
#include "contacts/TPessoa.h"

TPessoa::TPessoa(int anId, const QString &aNome) : FNome(aNome) { setID(anId); }

TPessoaJuridica::TPessoaJuridica(int anId, const QString &aNome, const QString &aRazaoSocial)
    : TPessoa(anId, aNome), FRazaoSocial(aRazaoSocial)
{
}

QString TPessoaJuridica::GetNomeExibicao() const { return Nome().isEmpty() ? FRazaoSocial : Nome(); }
