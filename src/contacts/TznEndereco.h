#pragma once
// An address with its city and state, as plain objects handed to other subsystems. An
// address owns its city and a city its state; the denormalised city, IBGE code and state
// code on the address let it be shown without its Cidade.

#include "data/TznEntity.h"

#include <QString>
#include <memory>

// Which of a payee's addresses is wanted.
enum TTipoUsoEndereco {
    tuePadrao = 0,
    tueComercial = 1,
    tueResidencial = 2,
    tueEntrega = 3,
    tueNotaFiscal = 4,
    tueCobranca = 5
};

class TznEstado : public TznEntity
{
public:
    TznEstado() = default;

    QString Sigla() const { return FSigla; }
    void setSigla(const QString &v) { FSigla = v; }
    QString Nome() const { return FNome; }
    void setNome(const QString &v) { FNome = v; }
    QString CodIBGE() const { return FCodIBGE; }
    void setCodIBGE(const QString &v) { FCodIBGE = v; }

private:
    QString FSigla;
    QString FNome;
    QString FCodIBGE;
};

class TznCidade : public TznEntity
{
public:
    TznCidade() = default;

    QString Nome() const { return FNome; }
    void setNome(const QString &v) { FNome = v; }
    QString CodIBGE() const { return FCodIBGE; }
    void setCodIBGE(const QString &v) { FCodIBGE = v; }
    // Owned: replacing it frees the previous state.
    TznEstado *Estado() const { return FEstado.get(); }
    void setEstado(std::unique_ptr<TznEstado> v) { FEstado = std::move(v); }

private:
    QString FNome;
    QString FCodIBGE;
    std::unique_ptr<TznEstado> FEstado;
};

// ID is the ENDERECOS row's id (0 when the address was not read from a row).
class TznEndereco : public TznEntity
{
public:
    TznEndereco() = default;

    QString Nome() const { return FNome; }
    void setNome(const QString &v) { FNome = v; }
    QString Logradouro() const { return FLogradouro; }
    void setLogradouro(const QString &v) { FLogradouro = v; }
    QString Numero() const { return FNumero; }
    void setNumero(const QString &v) { FNumero = v; }
    QString Complemento() const { return FComplemento; }
    void setComplemento(const QString &v) { FComplemento = v; }
    QString Bairro() const { return FBairro; }
    void setBairro(const QString &v) { FBairro = v; }
    int CidadeId() const { return FCidadeId; }
    void setCidadeId(int v) { FCidadeId = v; }
    QString CidadeNome() const { return FCidadeNome; }
    void setCidadeNome(const QString &v) { FCidadeNome = v; }
    QString CidadeCodIbge() const { return FCidadeCodIbge; }
    void setCidadeCodIbge(const QString &v) { FCidadeCodIbge = v; }
    QString UFSigla() const { return FUFSigla; }
    void setUFSigla(const QString &v) { FUFSigla = v; }
    QString CEP() const { return FCEP; }
    void setCEP(const QString &v) { FCEP = v; }
    QString Referencia() const { return FReferencia; }
    void setReferencia(const QString &v) { FReferencia = v; }
    QString Contato() const { return FContato; }
    void setContato(const QString &v) { FContato = v; }
    QString Telefone() const { return FTelefone; }
    void setTelefone(const QString &v) { FTelefone = v; }
    QString EMail() const { return FEMail; }
    void setEMail(const QString &v) { FEMail = v; }
    // Owned (often absent): replacing it frees the previous city and its state.
    TznCidade *Cidade() const { return FCidade.get(); }
    void setCidade(std::unique_ptr<TznCidade> v) { FCidade = std::move(v); }
    // The city's state; nullptr without a city.
    TznEstado *Estado() const { return FCidade ? FCidade->Estado() : nullptr; }

    // Street, ", ", number, " ", complement, CR LF, district, " - ", city, " - ", state,
    // " - ", CEP: every part as it is, empty ones leaving their separators.
    QString EnderecoCompleto() const;
    // Street, ", ", number, " ", complement, " - ", district.
    QString EnderecoSimples() const;

private:
    QString FNome;
    QString FLogradouro;
    QString FNumero;
    QString FComplemento;
    QString FBairro;
    int FCidadeId = 0;
    QString FCidadeNome;
    QString FCidadeCodIbge;
    QString FUFSigla;
    QString FCEP;
    QString FReferencia;
    QString FContato;
    QString FTelefone;
    QString FEMail;
    std::unique_ptr<TznCidade> FCidade;
};
