#include "tests/tool/support/child_registry.h"

ChildRegistry::ChildRegistry()
{
    m_sandbox.emplace();
    m_problem = m_sandbox->Problem();
}

ChildRegistry::~ChildRegistry() = default;
