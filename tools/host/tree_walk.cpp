#include "tools/host/tree_walk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/host/host_system.h"
#include "tools/host/walked_folder.h"

namespace {

// Readers besides the calling thread. On a local disk the listings are the kernel's work
// on separate folders, which a few cores share well; on a share, as many round trips are
// under way at once.
constexpr size_t kReaders = 4;
// How many names the readers may hold that the walk has not taken yet: a few megabytes.
constexpr size_t kNamesAhead = size_t{1} << 16;
// How many folders stay open for the folders inside them to be opened through them; past
// that a folder is closed once read, and those inside it are opened by their whole path.
constexpr size_t kFoldersHeldOpen = 128;

struct Folder {
    Folder *outer = nullptr;
    std::string name; // in `outer`; the top folder's whole path
    enum class State { Waiting, Reading, Read } state = State::Waiting;
    // Kept open, once read, while folders inside it are still to be opened.
    std::unique_ptr<WalkedFolder> open;
    std::atomic<size_t> innerToOpen{0};
    std::vector<std::string> files;
    std::vector<std::unique_ptr<Folder>> inner;
};

std::string PathOf(const Folder &folder)
{
    if (!folder.outer)
        return folder.name;
    return PathOf(*folder.outer) + folder.name + kFileNaming.syntax.Separator();
}

class ReadAhead {
public:
    // The walk of `top`, which waits to be read.
    ReadAhead(Folder &top, const std::function<void(std::string path)> &take, const std::function<void()> &listed)
        : m_take(take),
          m_listed(listed),
          m_waiting{&top}
    {
    }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;
    ~ReadAhead()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_work.notify_all();
        for (std::thread &reader : m_readers)
            reader.join();
    }

    // Takes the files of `folder` and of every folder inside it; `path` is its path.
    void Walk(Folder &folder, std::string &path)
    {
        Await(folder);
        for (const std::string &name : folder.files)
            m_take(path + name);
        std::vector<std::string>().swap(folder.files);
        if (m_listed)
            m_listed();
        // The first folder with folders inside it sets the readers going: a walk of one
        // folder alone, as an image sequence's, starts no thread.
        if (!folder.inner.empty() && !m_started)
            Start();
        for (std::unique_ptr<Folder> &inner : folder.inner) {
            const size_t length = path.size();
            path.append(inner->name).push_back(kFileNaming.syntax.Separator());
            Walk(*inner, path);
            path.resize(length);
            inner.reset();
        }
    }

private:
    void Start()
    {
        m_started = true;
        try {
            for (size_t i = 0; i < kReaders; ++i)
                m_readers.emplace_back([this] { ReadWhatWaits(); });
        } catch (const std::system_error &) {
            // Without threads of its own (a system at its limit) the walk reads every folder
            // itself, as it does those that no reader took.
        }
    }

    // The folder once read: by a reader that took it, or else now.
    void Await(Folder &folder)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (folder.state == Folder::State::Waiting) {
            // Mostly the last one put to wait: folders wait in the order the walk takes them.
            m_waiting.erase(std::find(m_waiting.rbegin(), m_waiting.rend(), &folder).base() - 1);
            folder.state = Folder::State::Reading;
            lock.unlock();
            Read(folder);
            lock.lock();
        } else {
            m_read.wait(lock, [&] { return folder.state == Folder::State::Read; });
        }
        const bool readersHeld = m_namesAhead >= kNamesAhead;
        m_namesAhead -= folder.files.size() + folder.inner.size();
        const bool readersFreed = readersHeld && m_namesAhead < kNamesAhead;
        lock.unlock();
        if (readersFreed)
            m_work.notify_all();
    }

    void ReadWhatWaits()
    {
        for (;;) {
            Folder *folder = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_work.wait(lock, [&] { return m_stopped || (!m_waiting.empty() && m_namesAhead < kNamesAhead); });
                if (m_stopped)
                    return;
                folder = m_waiting.back();
                m_waiting.pop_back();
                folder->state = Folder::State::Reading;
            }
            Read(*folder);
        }
    }

    // Opens and reads `folder`, then makes its inner folders wait, the first of them to be
    // taken first. Called without the lock, by one thread for each folder.
    void Read(Folder &folder)
    {
        std::unique_ptr<WalkedFolder> open;
        if (!folder.outer) {
            open = WalkedFolder::OpenTop(folder.name);
        } else {
            Folder &outer = *folder.outer;
            open = WalkedFolder::OpenInner(outer.open.get(), folder.name, PathOf(folder));
            // The last folder opened through its outer one closes that.
            if (outer.innerToOpen.fetch_sub(1, std::memory_order_acq_rel) == 1 && outer.open) {
                outer.open.reset();
                m_heldOpen.fetch_sub(1, std::memory_order_relaxed);
            }
        }
        FolderEntries entries = open ? open->Read() : FolderEntries{};
        folder.files = std::move(entries.files);
        folder.inner.reserve(entries.folders.size());
        for (std::string &name : entries.folders) {
            folder.inner.push_back(std::make_unique<Folder>());
            folder.inner.back()->outer = &folder;
            folder.inner.back()->name = std::move(name);
        }
        folder.innerToOpen.store(folder.inner.size(), std::memory_order_relaxed);
        if (!folder.inner.empty() && m_heldOpen.fetch_add(1, std::memory_order_relaxed) < kFoldersHeldOpen)
            folder.open = std::move(open);
        else if (!folder.inner.empty())
            m_heldOpen.fetch_sub(1, std::memory_order_relaxed);
        // Once read, the folder is the walk's, which may have taken it and let it go by the
        // time the others are told.
        const bool innerWait = !folder.inner.empty();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_namesAhead += folder.files.size() + folder.inner.size();
            for (auto inner = folder.inner.rbegin(); inner != folder.inner.rend(); ++inner)
                m_waiting.push_back(inner->get());
            folder.state = Folder::State::Read;
        }
        m_read.notify_all();
        if (innerWait)
            m_work.notify_all();
    }

    const std::function<void(std::string path)> &m_take;
    const std::function<void()> &m_listed;
    std::mutex m_mutex;
    std::condition_variable m_work, m_read;
    std::vector<Folder *> m_waiting; // the next one to be taken last
    size_t m_namesAhead = 0;
    bool m_stopped = false;
    bool m_started = false; // only the walking thread reads or sets it
    std::atomic<size_t> m_heldOpen{0};
    std::vector<std::thread> m_readers;
};

} // namespace

void ListFilesUnder(const std::string &directory, const std::function<void(std::string path)> &take,
                    const std::function<void()> &listed)
{
    Folder top;
    top.name = directory;
    ReadAhead walk(top, take, listed);
    std::string path = directory;
    walk.Walk(top, path);
}
