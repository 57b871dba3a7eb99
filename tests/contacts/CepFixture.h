#pragma once
// A CEP service on 127.0.0.1 for the lookup's tests: the settings object (in a private
// folder) points the lookup at a local HTTP server that answers ViaCEP's paths with known
// CEPs, an unknown one, a malformed one, broken JSON, silence, and address lists of 0, 1
// and 3 rows. Every request path is in Servidor->Log.

#include "../app/HttpTestServer.h"

#include "app/TSettings.h"
#include "contacts/TBuscaCep.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace cep {

inline QByteArray json(const QByteArray &cep, const QByteArray &rua, const QByteArray &bairro,
                       const QByteArray &cidade, const QByteArray &uf, const QByteArray &ibge)
{
    return "{\"cep\": \"" + cep + "\", \"logradouro\": \"" + rua + "\", \"complemento\": \"\", \"bairro\": \"" + bairro
           + "\", \"localidade\": \"" + cidade + "\", \"uf\": \"" + uf + "\", \"ibge\": \"" + ibge
           + "\", \"gia\": \"\", \"ddd\": \"41\", \"siafi\": \"7535\"}";
}

// Curitiba's IBGE code, in the seed's CIDADE; 1234567 is in no row.
constexpr const char *IbgeCuritiba = "4106902";
// A street longer than the column's 200 characters.
inline QByteArray RuaLonga() { return QByteArray(250, 'R'); }

class Servico
{
public:
    Servico()
    {
        qputenv("TALVORO_FOLDERS_ROOT", m_root.path().toLocal8Bit());
        qputenv("TALVORO_APP_DIR", (m_root.path() + QStringLiteral("/App")).toLocal8Bit());
        QDir().mkpath(m_root.path() + QStringLiteral("/App"));
        TSettings::Initialize(false, QString());
        Servidor = std::make_unique<HttpTestServer>();
        Settings->SetServicoCep(Servidor->Url(QStringLiteral("/ws/")));
        HttpTestServer &s = *Servidor;
        s.Status = 404;
        s.Body = "not here";
        s.Answer("/ws/80020000/json/", 200,
                 json("80020-000", "Rua XV de Novembro", "Centro", "Curitiba", "PR", IbgeCuritiba));
        s.Answer("/ws/81760300/json/", 200,
                 json("81760-300", RuaLonga(), "Xaxim", "Curitiba", "PR", IbgeCuritiba));
        s.Answer("/ws/01001000/json/", 200, json("01001-000", "Praça da Sé", "Sé", "Lugar Novo", "SP", "1234567"));
        s.Answer("/ws/99999999/json/", 200, "{\"erro\": true}");
        s.Answer("/ws/12345/json/", 400, "<html>Bad Request</html>");
        s.Answer("/ws/11111111/json/", 200, "{\"cep\": \"11111-111\", ");
        s.AnswerSilently("/ws/22222222/json/");
        s.Answer("/ws/PR/Curitiba/Rua%20Nenhuma/json/", 200, "[]");
        s.Answer("/ws/PR/Curitiba/Rua%20XV/json/", 200,
                 "[" + json("80020-000", "Rua XV de Novembro", "Centro", "Curitiba", "PR", IbgeCuritiba) + "]");
        s.Answer("/ws/PR/Curitiba/Rua%20A%2FB/json/", 200,
                 "[" + json("80000-001", "Rua A", "Centro", "Curitiba", "PR", IbgeCuritiba) + ", "
                     + json("80000-002", "Rua A/B", "Batel", "Curitiba", "PR", IbgeCuritiba) + ", "
                     + json("80000-003", "Rua B", "Água Verde", "Curitiba", "PR", IbgeCuritiba) + "]");
        s.Answer("/ws/PR/Curitiba/Rua%20Quebrada/json/", 200, "[{\"cep\": ");
        s.AnswerSilently("/ws/PR/Curitiba/Rua%20Muda/json/");
        TBuscaCep::SetTimeoutMs(10000);
    }
    ~Servico()
    {
        TBuscaCep::SetTimeoutMs(10000);
        Servidor.reset();
        TSettings::Finalize();
    }

    // The path that never answers, without waiting the full ten seconds.
    void limiteCurto() { TBuscaCep::SetTimeoutMs(300); }
    void parar() { Servidor.reset(); }
    QByteArray ultimoPedido() const { return Servidor && !Servidor->Log.isEmpty() ? Servidor->Log.last() : QByteArray(); }

    std::unique_ptr<HttpTestServer> Servidor;

private:
    QTemporaryDir m_root;
};

} // namespace cep
