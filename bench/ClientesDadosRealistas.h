/*
 * Fills the payee tables of a connected data file in one pass: it loads city ids, reserves a block
 * of ids from the database's own generator, then inserts each payee followed at once by its
 * addresses, which point back to it. Two statements are prepared once and bound again for every
 * row, and a single commit at the end keeps them all. The random draws come from one sequence, so
 * adding or moving one changes the data after it.
 */
#pragma once
// Payees for the payees benchmarks: Clientes people and companies with Brazilian names, one or
// two addresses each in the first 500 cities, from a fixed seed; with comColaboradores about
// one in ten is a collaborator. Written with bound values in one transaction.

#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"

#include <QRandomGenerator>
#include <iterator>

namespace dados {

inline const char *const Nomes[] = {"Ana", "Bruno", "Carla", "Daniel", "Eduarda", "Fábio", "Gabriela", "Hugo", "Isabel",
                             "João", "Karina", "Lucas", "Mariana", "Nelson", "Olívia", "Paulo", "Quitéria", "Rafael",
                             "Sofia", "Tiago", "Úrsula", "Vitor", "Wagner", "Yasmin", "Zeca"};
inline const char *const Sobrenomes[] = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves",
                                  "Pereira", "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida"};

inline void PreencherClientes(TConnection &conn, int Clientes, bool comColaboradores)
{
    // Addresses pick from this list by index, so CIDADE must hold at least one row.
    const QList<QVariantList> cidades = ConsultarLinhas(QStringLiteral("select first 500 ID from CIDADE order by ID"));
    fb::Transaction &tr = conn.Transaction();
    tr.startIfNeeded();
    fb::Statement cli(conn.Database(), tr);
    cli.prepare(QStringLiteral(
        "insert into CLIENTE (ID, TIPO_CLIENTE, TIPO_PESSOA, NOME, RAZAO_SOCIAL, CPF, CNPJ, TELEFONE, EMAIL, INATIVO,"
        " IMPORTADO, TIPO1, TIPO2, TIPO3, TIPO4, CRIADO, ATUALIZADO) values (:ID, :TC, :TP, :NOME, :RAZAO, :CPF,"
        " :CNPJ, '41 3333-0000', :EMAIL, 0, 0, :T1, :T2, 0, 0, current_timestamp, current_timestamp)"));
    fb::Statement end(conn.Database(), tr);
    end.prepare(QStringLiteral("insert into ENDERECOS (ID, CLIENTE_ID, NOME, LOGRADOURO, NUMERO, BAIRRO, CEP, CIDADE_ID)"
                               " values (:ID, :CLI, 'Principal', :RUA, :NUM, 'Centro', '80020000', :CID)"));
    // gen_id returns the generator's value after the step, so the block's first id is that value
    // less the step, plus one. With the generator at 500 and 100 payees it returns 800, and ids
    // 501 to 800 are taken: three per payee, enough for the payee and two addresses. Ids not used
    // stay as gaps.
    const qint64 primeiro = ConsultarValor(QStringLiteral("select gen_id(ID_GENERATOR, %1) from RDB$DATABASE")
                                               .arg(Clientes * 3))
                                .toLongLong()
        - Clientes * 3 + 1;
    qint64 proximo = primeiro;
    QRandomGenerator rnd(24);
    for (int i = 0; i < Clientes; ++i) {
        const bool empresa = rnd.bounded(4) == 0;
        const QString nome = QString::fromUtf8(Nomes[rnd.bounded(int(std::size(Nomes)))]) + QLatin1Char(' ')
            + QString::fromUtf8(Sobrenomes[rnd.bounded(int(std::size(Sobrenomes)))]) + QLatin1Char(' ')
            + QString::number(i);
        const qint64 id = proximo++;
        cli.setParam(QStringLiteral("ID"), id);
        // The draw happens only with comColaboradores, so the two settings give different data
        // from the same seed.
        cli.setParam(QStringLiteral("TC"), comColaboradores && rnd.bounded(10) == 0 ? 2 : 0);
        cli.setParam(QStringLiteral("TP"), empresa ? 1 : 0);
        // About half the companies have no NOME, only RAZAO.
        cli.setParam(QStringLiteral("NOME"), empresa && rnd.bounded(2) == 0 ? QVariant() : QVariant(nome));
        cli.setParam(QStringLiteral("RAZAO"), empresa ? QVariant(nome + QStringLiteral(" Ltda")) : QVariant());
        cli.setParam(QStringLiteral("CPF"), empresa ? QVariant() : QVariant(QStringLiteral("12345678909")));
        cli.setParam(QStringLiteral("CNPJ"), empresa ? QVariant(QStringLiteral("11222333000181")) : QVariant());
        cli.setParam(QStringLiteral("EMAIL"), QStringLiteral("contato%1@exemplo.com.br").arg(i));
        cli.setParam(QStringLiteral("T1"), empresa ? 0 : 1);
        cli.setParam(QStringLiteral("T2"), empresa ? 1 : 0);
        cli.execute();
        // One or two; allowing a third could run past the reserved ids.
        const int enderecos = 1 + int(rnd.bounded(2));
        for (int e = 0; e < enderecos; ++e) {
            end.setParam(QStringLiteral("ID"), proximo++);
            end.setParam(QStringLiteral("CLI"), id);
            end.setParam(QStringLiteral("RUA"), QStringLiteral("Rua %1").arg(rnd.bounded(900)));
            end.setParam(QStringLiteral("NUM"), QString::number(rnd.bounded(3000)));
            end.setParam(QStringLiteral("CID"), cidades[qsizetype(rnd.bounded(int(cidades.size())))].value(0));
            end.execute();
        }
    }
    tr.commitRetaining();
}

} // namespace dados
