#include "engine/physics/ContactTracker.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

PhysicsBody* bodyOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
}

/// Where `contact` touches and its normal pointing away from the body of `from`. Sensors have no
/// manifold: they report the bodies' midpoint and the line between them.
void readContact(b2Contact& contact, const PhysicsBody& from, Vec2& point, Vec2& normal) {
    const b2Body* bodyA = contact.GetFixtureA()->GetBody();
    const b2Body* bodyB = contact.GetFixtureB()->GetBody();
    const bool fromA = &from.body() == bodyA;
    const int count = contact.GetManifold()->pointCount;
    if (count > 0) {
        b2WorldManifold manifold{};
        contact.GetWorldManifold(&manifold);
        b2Vec2 sum(0.0f, 0.0f);
        for (int i = 0; i < count; ++i) sum += manifold.points[i];
        point = {sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};
        normal = {manifold.normal.x, manifold.normal.y};
    } else {
        const b2Vec2 a = bodyA->GetPosition();
        const b2Vec2 b = bodyB->GetPosition();
        point = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        normal = Vec2{b.x - a.x, b.y - a.y}.normalized();
    }
    if (!fromA) normal = -normal;
}

}  // namespace

/// Calls the contact callback of every enabled component of `self` while it stays active.
void ContactTracker::notify(GameObject& self, GameObject& other, Phase phase, Vec2 point, Vec2 normal) {
    const Contact contact{&other, other.tag(), point, normal};
    // Index loop: a callback may add components.
    for (std::size_t i = 0; i < self.components().size(); ++i) {
        if (self.destroyed() || !self.activeInHierarchy()) return;
        Component& component = *self.components()[i];
        if (!component.enabled()) continue;
        switch (phase) {
            case Phase::Enter:
                component.onContactEnter(contact);
                break;
            case Phase::Stay:
                component.onContactStay(contact);
                break;
            case Phase::Exit:
                component.onContactExit(contact);
                break;
        }
    }
}

ContactTracker::Touch* ContactTracker::find(const PhysicsBody* a, const PhysicsBody* b) {
    for (Touch& touch : touches_) {
        if ((touch.a == a && touch.b == b) || (touch.a == b && touch.b == a)) return &touch;
    }
    return nullptr;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    PhysicsBody* a = bodyOf(contact->GetFixtureA());
    PhysicsBody* b = bodyOf(contact->GetFixtureB());
    if (!a || !b) return;
    Touch* touch = find(a, b);
    if (!touch) {
        touches_.push_back(Touch{a, b, 0, false, {}, {}});
        touch = &touches_.back();
        // A touch may end within its first step; it keeps what it had at its start.
        readContact(*contact, *a, touch->point, touch->normal);
    }
    ++touch->fixtureContacts;
}

void ContactTracker::EndContact(b2Contact* contact) {
    Touch* touch = find(bodyOf(contact->GetFixtureA()), bodyOf(contact->GetFixtureB()));
    if (touch && touch->fixtureContacts > 0) --touch->fixtureContacts;
}

void ContactTracker::refresh(Touch& touch) {
    for (b2ContactEdge* edge = touch.a->body().GetContactList(); edge; edge = edge->next) {
        if (edge->other == &touch.b->body() && edge->contact->IsTouching()) {
            readContact(*edge->contact, *touch.a, touch.point, touch.normal);
            return;
        }
    }
}

void ContactTracker::dispatch() {
    // Decide every report first, so that callbacks changing bodies cannot disturb this step's list.
    reports_.clear();
    for (Touch& touch : touches_) {
        if (touch.fixtureContacts > 0) {
            refresh(touch);
            reports_.push_back(
                {touch.a, touch.b, touch.entered ? Phase::Stay : Phase::Enter, touch.point, touch.normal});
            touch.entered = true;
        } else {
            if (!touch.entered)
                reports_.push_back({touch.a, touch.b, Phase::Enter, touch.point, touch.normal});
            reports_.push_back({touch.a, touch.b, Phase::Exit, touch.point, touch.normal});
        }
    }
    std::erase_if(touches_, [](const Touch& touch) { return touch.fixtureContacts == 0; });
    // Index loop and fresh reads: `forget` clears the reports of a body that goes meanwhile.
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        const Report& report = reports_[i];
        if (!report.a) continue;
        notify(report.a->object(), report.b->object(), report.phase, report.point, report.normal);
        if (!reports_[i].a) continue;
        notify(reports_[i].b->object(), reports_[i].a->object(), reports_[i].phase, reports_[i].point,
               -reports_[i].normal);
    }
}

void ContactTracker::forget(PhysicsBody& body) {
    for (Report& report : reports_) {
        if (report.a == &body || report.b == &body) report.a = report.b = nullptr;
    }
    // Take its touches out before anyone hears of them: the exit callbacks may change other touches.
    const std::size_t first = leaving_.size();
    for (const Touch& touch : touches_) {
        if ((touch.a == &body || touch.b == &body) && touch.entered) leaving_.push_back(touch);
    }
    std::erase_if(touches_, [&](const Touch& touch) { return touch.a == &body || touch.b == &body; });
    for (std::size_t i = first; i < leaving_.size(); ++i) {
        const Touch touch = leaving_[i];
        const bool bodyIsA = touch.a == &body;
        PhysicsBody& partner = bodyIsA ? *touch.b : *touch.a;
        notify(partner.object(), body.object(), Phase::Exit, touch.point,
               bodyIsA ? -touch.normal : touch.normal);
    }
    leaving_.resize(first);
}

}  // namespace engine
