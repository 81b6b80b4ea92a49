#pragma once
// The embedded database a benchmark starts from: a temporary folder made current, a recording dialog
// door, the program's whole schema, and the settings. Forced writes are off unless the benchmark times
// what they cost.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/Dialogos.h"
#include "platform/kdcrypt/KdCrypt.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

struct BancoDoBench {
    QTemporaryDir pasta;
    DialogosGravados dialogos;
    std::unique_ptr<TDataModulo> dm;
    std::unique_ptr<TConfig> config;

    explicit BancoDoBench(bool escritaForcada = false) {
        QDir::setCurrent(pasta.path());
        Dialogos::definir(&dialogos);
        TIBConnection::EscritaForcadaAoCriar = escritaForcada;
        TParametrosBanco p;
        p.LocalBanco = pasta.filePath("bench.fdb");
        p.SenhaCifrada = Encripta("masterkey");
        dm = std::make_unique<TDataModulo>(p);
        DataModulo = dm.get();
        TTabelas::CriarTabelasOuFalhar(*dm);
        config = std::make_unique<TConfig>();
        Config = config.get();
    }
    // Several stay until the program ends: each closes with its own door, database and settings in force,
    // and leaves none of them pointing at what it frees.
    ~BancoDoBench() {
        Dialogos::definir(&dialogos);
        DataModulo = dm.get();
        Config = config.get();
        config.reset();
        dm.reset();
        DataModulo = nullptr;
        Config = nullptr;
        Dialogos::definir(nullptr);
    }
    BancoDoBench(const BancoDoBench&) = delete;
    BancoDoBench& operator=(const BancoDoBench&) = delete;
};
