/*
 * Keeps a tree of keys in a vector of nodes, where a key's number is its index, and maps handles
 * to those numbers. A caller turns a handle into a number with Opened, splits a path, and walks
 * the parts with Find or Create. Deletion marks a node and unlinks it from its parent but leaves
 * it in the vector, so numbers are never reused and an old handle still finds its deleted key.
 */
#include "fuzz/registry_model.h"

namespace {

constexpr size_t kLongestKeyName = 255;

// A root's position here is its key number, which IsRoot, PathOf and the loops over three roots
// rely on.
const HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};

} // namespace

RegistryModel::RegistryModel()
{
    for (size_t i = 0; i < 3; ++i) {
        m_keys.push_back(Node{});
        m_handles[kRoots[i]] = i;
    }
}

std::string RegistryModel::Folded(const std::string &name)
{
    std::string folded = name;
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::optional<RegistryModel::Key> RegistryModel::Opened(HKEY handle) const
{
    const auto found = m_handles.find(handle);
    return found == m_handles.end() ? std::nullopt : std::optional<Key>(found->second);
}

bool RegistryModel::Close(HKEY handle)
{
    const auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return false;
    // The test is on the key, so closing a root succeeds and leaves its handle usable.
    if (!IsRoot(found->second))
        m_handles.erase(found);
    return true;
}

void RegistryModel::ForgetHandles()
{
    m_handles.clear();
    for (size_t i = 0; i < 3; ++i)
        m_handles[kRoots[i]] = i;
}

LONG RegistryModel::SplitPath(const std::string &path, std::vector<std::string> &parts)
{
    if (!path.empty() && path.front() == '\\')
        return ERROR_BAD_PATHNAME;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > kLongestKeyName)
            return ERROR_INVALID_PARAMETER;
        // Empty parts are dropped: a\\b gives a and b, and a trailing backslash adds nothing.
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

LONG RegistryModel::Find(Key from, const std::vector<std::string> &parts, Key &found) const
{
    if (m_keys[from].deleted)
        return ERROR_KEY_DELETED;
    // With no parts the result is `from` itself. Only `from` can be deleted, since Delete unlinks
    // a key from its parent.
    found = from;
    for (const std::string &part : parts) {
        const auto child = m_keys[found].subkeys.find(Folded(part));
        if (child == m_keys[found].subkeys.end())
            return ERROR_FILE_NOT_FOUND;
        found = child->second;
    }
    return ERROR_SUCCESS;
}

RegistryModel::Key RegistryModel::Create(Key from, const std::vector<std::string> &parts, bool &created)
{
    Key key = from;
    created = false;
    for (const std::string &part : parts) {
        const std::string folded = Folded(part);
        const auto child = m_keys[key].subkeys.find(folded);
        // Overwritten for each part, so the last one decides: for a\b with only a present it goes
        // false, then true.
        created = child == m_keys[key].subkeys.end();
        if (!created) {
            key = child->second;
            continue;
        }
        const Key made = m_keys.size();
        m_keys.push_back(Node{part, false, key, {}, {}});
        // The push may move the nodes, so the parent is looked up again by number.
        m_keys[key].subkeys[folded] = made;
        key = made;
    }
    return key;
}

LONG RegistryModel::Delete(Key key)
{
    if (IsRoot(key) || !m_keys[key].subkeys.empty())
        return ERROR_ACCESS_DENIED;
    Node &node = m_keys[key];
    node.deleted = true;
    node.values.clear();
    // Only roots lack a parent, and they were refused above.
    m_keys[*node.parent].subkeys.erase(Folded(node.name));
    return ERROR_SUCCESS;
}

const RegistryModel::Value *RegistryModel::FindValue(Key key, const std::string &name) const
{
    const auto found = m_keys[key].values.find(Folded(name));
    return found == m_keys[key].values.end() ? nullptr : &found->second;
}

void RegistryModel::SetValue(Key key, const std::string &name, DWORD type, std::string data)
{
    // A value written again keeps the name it was first written with.
    Value &value = m_keys[key].values.try_emplace(Folded(name), Value{name, 0, {}}).first->second;
    value.type = type;
    value.data = std::move(data);
}

bool RegistryModel::DeleteValue(Key key, const std::string &name)
{
    return m_keys[key].values.erase(Folded(name)) == 1;
}

std::vector<RegistryModel::Entry> RegistryModel::Values(Key key) const
{
    std::vector<Entry> entries;
    // Entries point at the model's own values, so use them before the model changes.
    for (const auto &[folded, value] : m_keys[key].values)
        entries.push_back({value.name, &value});
    return entries;
}

std::vector<RegistryModel::Entry> RegistryModel::Subkeys(Key key) const
{
    std::vector<Entry> entries;
    for (const auto &[folded, child] : m_keys[key].subkeys)
        entries.push_back({m_keys[child].name, nullptr});
    return entries;
}

std::vector<RegistryModel::Key> RegistryModel::LiveKeys() const
{
    std::vector<Key> keys;
    for (Key key = 0; key < m_keys.size(); ++key)
        if (!m_keys[key].deleted)
            keys.push_back(key);
    return keys;
}

HKEY RegistryModel::PathOf(Key key, std::string &path) const
{
    path.clear();
    // Builds the path from the leaf up: B, then A\B, until a root's number is left to index
    // kRoots.
    for (; !IsRoot(key); key = *m_keys[key].parent)
        path.insert(0, path.empty() ? m_keys[key].name : m_keys[key].name + "\\");
    return kRoots[key];
}
