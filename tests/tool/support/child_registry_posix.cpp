/*
 * Backs the class with a registry sandbox, made in the constructor and destroyed with the object.
 */
#include "tests/tool/support/child_registry.h"

ChildRegistry::ChildRegistry()
{
    m_sandbox.emplace();
    m_problem = m_sandbox->Problem();
}

ChildRegistry::~ChildRegistry() = default;

std::string ChildRegistry::RefuseNewSubkeys(const std::string &path)
{
    m_sandbox->AddKeyRefusingNewSubkeys(HKEY_CURRENT_USER, path);
    return {};
}
