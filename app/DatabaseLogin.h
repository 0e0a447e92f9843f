// Who the program logs in to the database as. The compiled login serves a server set up as the
// program's own; a shared server need not use its password: a settings file in the program's data
// folder overrides it, and ASSOC_DB_USER and ASSOC_DB_PASSWORD override both, each only what it
// names (an empty variable names nothing).
//
// The settings file is ${XDG_DATA_HOME:-$HOME/.local/share}/assoc-records/db-login, beside the
// server's data folder that scripts/run keeps there. Its lines read "user = NAME" and
// "password = SECRET" (blank lines and lines starting with "#" are skipped). It holds a password,
// so a file that its group or others may read or write is not used.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MySql/MyAccess.h"

struct TDatabaseLogin {
  String User;
  String Password;
};

// The login compiled into the program.
inline const TDatabaseLogin CompiledDatabaseLogin{u"zavel_vorndemo", u"pelkanvir"};

// An environment variable's value, or null when it is not set.
using TEnvironmentReader = std::function<const char*(const char* name)>;

// Where the settings file is; empty when neither XDG_DATA_HOME nor HOME is set.
std::string DatabaseLoginFilePath(const TEnvironmentReader& environment);

// The login after the settings file and the environment. What is wrong with the settings file (it
// cannot be read, others may read it, a line is no setting) is added to the warnings.
TDatabaseLogin ReadDatabaseLogin(const TEnvironmentReader& environment,
                                 std::vector<std::string>& warnings);

// Gives the connection the login of this process's environment; the warnings go to the standard
// error, where the person who started the program sees why a login was refused.
void ApplyDatabaseLogin(TMyConnection* connection);
