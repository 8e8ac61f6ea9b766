// The program's built-in files (":/DEFVAULT", the built-in vault) live in a static library, whose resources
// a program or test must register once before it opens them.
#pragma once

void InitQmvResources();
