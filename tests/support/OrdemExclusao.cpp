/*
 * Predicts from the Firebird catalogue which foreign keys would refuse a series of whole-table
 * deletes, without deleting anything. It loads the keys with their columns and delete rules,
 * numbers the distinct tables by step, and replays the order. Each step first widens its table to
 * those that cascades reach, then looks for refusing keys into that set. The caller's names are
 * trimmed and upper-cased to match the catalogue's.
 */
#include "OrdemExclusao.h"

#include "data/TransacaoUnica.h"

#include <QHash>
#include <QSet>

namespace {
// One foreign key: filha is the table that holds it, pai the table it refers to. Values are filled
// in by position, so the field order must match the append in ChavesEstrangeiras.
struct Chave
{
    QString filha;
    QString pai;
    QString nome;
    QStringList colunas;  // "TABLE.COLUMN" of the child
    QString regra;  // RESTRICT, NO ACTION, CASCADE, SET NULL or SET DEFAULT
    // Only RESTRICT and NO ACTION refuse; SET NULL and SET DEFAULT keep the child's rows.
    bool restringe() const { return regra == QLatin1String("RESTRICT") || regra == QLatin1String("NO ACTION"); }
    bool cascata() const { return regra == QLatin1String("CASCADE"); }
};

QList<Chave> ChavesEstrangeiras()
{
    // RDB$CONST_NAME_UQ names the parent's primary or unique constraint, through which the second
    // join finds the parent table. Ordering by constraint name keeps the order of the reported
    // problems stable.
    const auto linhas = ConsultarLinhas(QStringLiteral(
        "select trim(fk.RDB$RELATION_NAME), trim(pk.RDB$RELATION_NAME), trim(fk.RDB$CONSTRAINT_NAME),"
        " trim(r.RDB$DELETE_RULE)"
        " from RDB$RELATION_CONSTRAINTS fk"
        " join RDB$REF_CONSTRAINTS r on r.RDB$CONSTRAINT_NAME = fk.RDB$CONSTRAINT_NAME"
        " join RDB$RELATION_CONSTRAINTS pk on pk.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ"
        " where fk.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"
        " order by 3"));
    QList<Chave> chaves;
    for (const auto &l : linhas) {
        QString regra = l.value(3).toString().trimmed().toUpper();
        // A key with no delete rule recorded is treated as refusing, so it is checked rather than
        // passed over.
        if (regra.isEmpty())
            regra = QStringLiteral("RESTRICT");
        chaves.append({l.value(0).toString(), l.value(1).toString(), l.value(2).toString(), {}, regra});
    }
    for (Chave &k : chaves) {
        const auto colunas = ConsultarLinhas(
            QStringLiteral("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c"
                           " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
                           " where c.RDB$CONSTRAINT_NAME = :nome order by s.RDB$FIELD_POSITION"),
            {{QStringLiteral("nome"), k.nome}});
        for (const auto &c : colunas)
            k.colunas.append(k.filha + QLatin1Char('.') + c.value(0).toString());
    }
    return chaves;
}
} // namespace

QStringList ChavesQueImpedemExclusao(const QStringList &aTabelasNaOrdem, const QStringList &aColunasAnuladas)
{
    const QList<Chave> chaves = ChavesEstrangeiras();
    QSet<QString> anuladas;
    for (const QString &c : aColunasAnuladas)
        anuladas.insert(c.trimmed().toUpper());
    auto anulada = [&](const Chave &k) {
        // Without this test a key with no columns would fall through the loop and count as fully
        // nulled.
        if (k.colunas.isEmpty())
            return false;
        for (const QString &c : k.colunas)
            if (!anuladas.contains(c))
                return false;
        return true;
    };
    // A table listed twice keeps its first place: {B, A, B} gives B 0 and A 1.
    QHash<QString, int> posicao;
    for (const QString &t : aTabelasNaOrdem) {
        const QString nome = t.trimmed().toUpper();
        if (!posicao.contains(nome))
            posicao.insert(nome, posicao.size());
    }
    auto esvaziadaAntes = [&](const QString &aTabela, int aPasso) {
        const auto it = posicao.constFind(aTabela);
        return it != posicao.constEnd() && *it < aPasso;
    };

    QStringList problemas;
    QSet<QString> relatadas;
    int passo = 0;
    QSet<QString> vistas;
    for (const QString &t : aTabelasNaOrdem) {
        const QString alvo = t.trimmed().toUpper();
        if (vistas.contains(alvo))
            continue;
        vistas.insert(alvo);
        // The rows going at this step: the table's and, through cascading keys, its children's
        // that were not emptied before.
        QStringList atingidas{alvo};
        // The list grows while the index walks it, so cascades of cascades are followed, and the
        // contains() test ends cycles. If B cascades from A and C from B, step A reaches {A, B,
        // C}.
        for (int i = 0; i < atingidas.size(); ++i) {
            for (const Chave &k : chaves) {
                if (k.cascata() && k.pai == atingidas.at(i) && !atingidas.contains(k.filha)
                    && !esvaziadaAntes(k.filha, passo))
                    atingidas.append(k.filha);
            }
        }
        for (const QString &x : atingidas) {
            for (const Chave &k : chaves) {
                // With a restrict key from B into A, the order {A, B} reports it, as B's place 1
                // is not before step 0; {B, A} passes, as 0 < 1. A table's key into itself is
                // skipped.
                if (!k.restringe() || k.pai != x || k.filha == x || esvaziadaAntes(k.filha, passo)
                    || anulada(k) || relatadas.contains(k.nome))
                    continue;
                relatadas.insert(k.nome);
                problemas.append(QStringLiteral("%1 -> %2 (%3)").arg(k.filha, k.pai, k.nome));
            }
        }
        // Advances for distinct tables only, which keeps it equal to the numbers in posicao.
        ++passo;
    }
    return problemas;
}
