#pragma once
// A payee or a company as a plain object, with its address: what other subsystems receive
// instead of the payees module's datasets. A person owns its address.

#include "contacts/TznEndereco.h"
#include "data/TznEntity.h"

#include <QString>
#include <memory>

// CLIENTE.TIPO_PESSOA (also EMPRESA.TIPO_PESSOA).
enum TipoPessoa { tpPessoaFisica = 0, tpPessoaJuridica = 1 };

// The kind of payee the creation operations make.
enum TipoFavorecido {
    tfCliente = 0,        // TIPO_CLIENTE 0, TIPO1 = 1
    tfFornecedor = 1,     // TIPO_CLIENTE 0, TIPO2 = 1
    tfColaborador = 2,    // TIPO_CLIENTE 2
    tfRepresentante = 3,  // TIPO_CLIENTE 0, TIPO3 = 1
    tfTransportadora = 4  // TIPO_CLIENTE 0, TIPO4 = 1
};

// CLIENTE.TIPO_CLIENTE: 0 a contact whose roles are the flags TIPO1..TIPO4, 2 a
// collaborator; 1 and 3 are known to the grids as display values only.
enum TipoCliente { tcContato = 0, tcFornecedor = 1, tcColaborador = 2, tcRepresentante = 3 };

class TPessoa : public TznEntity
{
public:
    // Sets ID and Nome only: no GUID, no stamps, the state stays new.
    TPessoa(int anId, const QString &aNome);

    QString Nome() const { return FNome; }
    void setNome(const QString &v) { FNome = v; }
    // Owned; nullptr when the payee has no address. Replacing it frees the previous one.
    TznEndereco *Endereco() const { return FEndereco.get(); }
    void setEndereco(std::unique_ptr<TznEndereco> v) { FEndereco = std::move(v); }

    // The name to show.
    QString NomeExibicao() const { return GetNomeExibicao(); }

protected:
    virtual QString GetNomeExibicao() const { return FNome; }

private:
    QString FNome;
    std::unique_ptr<TznEndereco> FEndereco;
};

class TPessoaFisica : public TPessoa
{
public:
    using TPessoa::TPessoa;

    QString RG() const { return FRG; }
    void setRG(const QString &v) { FRG = v; }
    QString CPF() const { return FCPF; }
    void setCPF(const QString &v) { FCPF = v; }
    QString Empresa() const { return FEmpresa; }
    void setEmpresa(const QString &v) { FEmpresa = v; }

private:
    QString FRG;
    QString FCPF;
    QString FEmpresa;
};

class TPessoaJuridica : public TPessoa
{
public:
    TPessoaJuridica(int anId, const QString &aNome, const QString &aRazaoSocial = QString());

    QString CNPJ() const { return FCNPJ; }
    void setCNPJ(const QString &v) { FCNPJ = v; }
    QString InscEstadual() const { return FInscEstadual; }
    void setInscEstadual(const QString &v) { FInscEstadual = v; }
    QString RazaoSocial() const { return FRazaoSocial; }
    void setRazaoSocial(const QString &v) { FRazaoSocial = v; }

protected:
    // Nome, or RazaoSocial when Nome is the empty text (a blank counts as a name).
    QString GetNomeExibicao() const override;

private:
    QString FCNPJ;
    QString FInscEstadual;
    QString FRazaoSocial;
};
