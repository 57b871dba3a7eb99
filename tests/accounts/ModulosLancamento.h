#pragma once
// The data modules of the transactions road over the open connection: made in the
// program's order (later modules rely on the earlier ones) and freed in the reverse order.

#include "accounts/TCategoriaAux.h"
#include "accounts/TCategoriaData.h"
#include "accounts/TContaData.h"
#include "accounts/TFaturaContaData.h"
#include "accounts/TLancamentoData.h"
#include "app/TConfigData.h"
#include "contacts/TAnexosData.h"
#include "contacts/TClienteData.h"

#include <memory>

struct ModulosLancamento
{
    void criarModulos()
    {
        config = std::make_unique<TConfigData>();
        categorias = std::make_unique<TCategoriaData>();
        categoriasAux = std::make_unique<TCategoriaAux>();
        contas = std::make_unique<TContaData>();
        clientes = std::make_unique<TClienteData>();
        lancamentos = std::make_unique<TLancamentoData>();
        faturas = std::make_unique<TFaturaContaData>();
        anexos = std::make_unique<TAnexosData>();
    }
    void liberarModulos()
    {
        anexos.reset();
        faturas.reset();
        lancamentos.reset();
        clientes.reset();
        contas.reset();
        categoriasAux.reset();
        categorias.reset();
        config.reset();
    }

    std::unique_ptr<TConfigData> config;
    std::unique_ptr<TCategoriaData> categorias;
    std::unique_ptr<TCategoriaAux> categoriasAux;
    std::unique_ptr<TContaData> contas;
    std::unique_ptr<TClienteData> clientes;
    std::unique_ptr<TLancamentoData> lancamentos;
    std::unique_ptr<TFaturaContaData> faturas;
    std::unique_ptr<TAnexosData> anexos;
};
