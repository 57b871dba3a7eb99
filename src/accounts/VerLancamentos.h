#pragma once
// The list of transactions of a category (origin 0) or of a cost centre (origin 1), opened
// by the "Ver lançamentos" buttons of the item editors. The transactions controller
// installs the routine; until it does, the call does nothing.

#include <QString>
#include <functional>

using TVerLancamentosDeCategoria = std::function<void(int anOrigem, int anId, const QString &aNome)>;

void DefinirVerLancamentosDeCategoria(TVerLancamentosDeCategoria aRotina);
void VerLancamentosDeCategoria(int anOrigem, int anId, const QString &aNome);
