#pragma once
// Member injection: presenters and view components that take services from the container after
// they were constructed implement this. The presenter factory calls it on each presenter it
// builds, the view factories on every component of each object they instantiate (before the
// components' creation hooks run).

namespace engine::di {
class Container;
}

namespace Core::Ui {

class IMemberInjected {
public:
    virtual ~IMemberInjected() = default;
    virtual void InjectMembers(engine::di::Container& container) = 0;
};

}  // namespace Core::Ui
