/*
 * Runs an import without a user interface, around one TImportacaoData that lives on top of the
 * accounts modules. A test installs the dialog callbacks, writes a statement file with escrever,
 * sets arquivoEscolhido to its path and starts the import. The callbacks append to eventos in the
 * order they are called and fill escolha, retidas and ultimoProgresso, which the test then checks.
 * The import module is made after the connection and the other modules and released before them.
 */
#pragma once
// The accounts fixture with the import module on it, stand-ins for its dialogs that record
// what the user would have seen, and statement files written into the test's folder.

#include "../accounts/ContasFixture.h"
#include "import/TImportacaoData.h"

#include <QFile>
#include <QStringList>
#include <functional>

struct LinhaOfx
{
    // The fields are kept as text so that a test decides exactly how a value appears in the file.
    QString tipo;   // TRNTYPE
    QDate data;
    QString valor;  // TRNAMT as written
    QString numero;
    QString memo;
};

class ImportacaoFixture : public ContasFixture
{
public:
    bool abrir()
    {
        if (!ContasFixture::abrir())
            return false;
        importacao = std::make_unique<TImportacaoData>();
        return true;
    }
    void fechar()
    {
        importacao.reset();
        ContasFixture::fechar();
    }
    // Lets another process have the data file, and takes it back.
    void desconectar()
    {
        // The import module goes first, then the accounts modules, then the connection they work
        // on; reconectar builds them again in the opposite order.
        importacao.reset();
        liberarModulos();
        conn.reset();
    }
    void reconectar()
    {
        conn = std::make_unique<TConnection>();
        conn->Conectar(file->path());
        criarModulos();
        importacao = std::make_unique<TImportacaoData>();
    }

    // Stand-ins: the chosen file, the duplicates dialog's answer (it may mark lines first);
    // every call is logged: "lendo", "progresso", "fechar", "duplicados", "erro: <text>".
    void instalarDialogos()
    {
        // The callbacks capture this, so they may only be called while the fixture exists.
        TDialogosImportacao d;
        d.AbrirArquivo = [this](const TEscolhaArquivo &e) {
            escolha = e;
            eventos << QStringLiteral("abrir");
            return arquivoEscolhido;
        };
        d.LendoArquivo = [this] { eventos << QStringLiteral("lendo"); };
        d.AtualizarProgresso = [this](int total, int atual) {
            // Progress calls that follow one another leave a single "progresso" entry, so the
            // expected list does not depend on the number of lines; ultimoProgresso keeps the
            // latest pair.
            if (eventos.isEmpty() || eventos.last() != u"progresso")
                eventos << QStringLiteral("progresso");
            ultimoProgresso = {total, atual};
        };
        d.FecharProgresso = [this] { eventos << QStringLiteral("fechar"); };
        d.Duplicados = [this](TDataSet &ds) {
            eventos << QStringLiteral("duplicados");
            // The lines are copied before the responder runs, so retidas shows the marks as the
            // import set them and not as the answer changed them.
            retidas.clear();
            for (ds.first(); !ds.eof(); ds.next())
                retidas << QVariantList{ds.fieldByName(QStringLiteral("Histórico")).asString(),
                                        ds.fieldByName(QStringLiteral("Importar")).asInteger()};
            // Without a responder the dialog answers false.
            return responderDuplicados ? responderDuplicados(ds) : false;
        };
        d.MostrarErro = [this](const QString &m) { eventos << QStringLiteral("erro: ") + m; };
        TImportacaoData::SetDialogos(d);
    }

    QString escrever(const QString &nome, const QByteArray &conteudo)
    {
        // Writing the same name again replaces the earlier content.
        const QString caminho = file->folder() + u'/' + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
        return caminho;
    }
    static QByteArray ofx(const QList<LinhaOfx> &linhas)
    {
        QByteArray t = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKTRANLIST>\n";
        for (const LinhaOfx &l : linhas) {
            // Value tags are left unclosed, as the SGML form of OFX allows. A date such as 3 May
            // 2024 is written as 20240503.
            t += "<STMTTRN>\n<TRNTYPE>" + l.tipo.toUtf8() + "\n<DTPOSTED>" + l.data.toString(u"yyyyMMdd").toUtf8()
                 + "\n<TRNAMT>" + l.valor.toUtf8() + "\n";
            // An empty number leaves the whole tag out, so a file can also have lines without one.
            if (!l.numero.isEmpty())
                t += "<CHECKNUM>" + l.numero.toUtf8() + "\n";
            t += "<MEMO>" + l.memo.toUtf8() + "\n</STMTTRN>\n";
        }
        return t + "</BANKTRANLIST>\n</OFX>\n";
    }

    int importados(int contaId)
    {
        return gravado(QStringLiteral("select count(*) from LANCAMENTOS where CONTA_ID = :c and IMPORTADO = 1"),
                       {{QStringLiteral("c"), contaId}})
            .toInt();
    }

    std::unique_ptr<TImportacaoData> importacao;
    QString arquivoEscolhido;
    TEscolhaArquivo escolha;
    QStringList eventos;
    QPair<int, int> ultimoProgresso{0, 0};
    QList<QVariantList> retidas;
    std::function<bool(TDataSet &)> responderDuplicados;
};
