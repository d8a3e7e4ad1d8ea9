#include "qvelnetworkenumerator.h"

namespace {
class PlatformEnumerator : public QvelNetworkEnumerator
{
public:
    bool open(const QvelNetworkResource*) override { return false; }
    bool enumerate(QList<QvelNetworkResource>&) override { return false; }
    void close() override {}
};

QvelNetworkEnumerator::Factory& factory()
{
    static QvelNetworkEnumerator::Factory f;
    return f;
}
} // namespace

std::unique_ptr<QvelNetworkEnumerator> QvelNetworkEnumerator::create()
{
    if (factory())
        return factory()();
    return std::unique_ptr<QvelNetworkEnumerator>(new PlatformEnumerator);
}

void QvelNetworkEnumerator::setFactory(const Factory& f)
{
    factory() = f;
}
