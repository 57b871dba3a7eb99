/*
 * Links cost centres to their parents by a plain pointer and builds the colon-separated path name
 * by walking that pointer upwards.
 */
#include "accounts/TCentroDeCusto.h"

#include <QSet>

std::unique_ptr<TCentroDeCusto> TCentroDeCusto::Create(int anId, const QString &aNome, TCentroDeCusto *aPai)
{
    auto c = TznEntity::Create<TCentroDeCusto>(anId);
    c->FNome = aNome;
    c->FOwner = aPai;
    return c;
}

// Only the child's link changes; this object keeps no list of its children.
bool TCentroDeCusto::AdicionarFilho(TCentroDeCusto *aCentroDeCusto)
{
    if (!aCentroDeCusto || aCentroDeCusto == this)
        return false;
    aCentroDeCusto->FOwner = this;
    return true;
}

QString TCentroDeCusto::NomeCompleto() const
{
    QString nome = FNome;
    // A chain made into a loop by hand ends at the first object seen twice.
    QSet<const TCentroDeCusto *> vistos{this};
    for (const TCentroDeCusto *p = FOwner; p && !vistos.contains(p); p = p->FOwner) {
        vistos.insert(p);
        nome = p->FNome + QLatin1Char(':') + nome;
    }
    return nome;
}

void TCentroDeCusto::AdotarPai(std::unique_ptr<TCentroDeCusto> aPai)
{
    // The raw pointer is taken before the move, which leaves aPai empty.
    FOwner = aPai.get();
    FPaiProprio = std::move(aPai);
}
