#pragma once
// The process-wide database kind and data-access engine, set once from the "CONEXAO" settings by
// TFactoryConexao::New and read by connections, datasets and the SQL builder.
#include <atomic>

enum : int { tbFirebird = 0, tbPostgreSQL = 1, tbSQLite = 2, tbSQLServer = 3, tbMySQL = 4 };
enum : int { teFireDAC = 0, teZeos = 1, teDBExpress = 2, teUniDAC = 3, teRESTDW = 4 };

inline std::atomic<int> TipoBanco{tbPostgreSQL};
inline std::atomic<int> TipoEngine{teFireDAC};
