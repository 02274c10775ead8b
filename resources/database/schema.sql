CREATE TABLE exercise (
    exercise_id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    picture1 TEXT NOT NULL,
    picture2 TEXT NOT NULL,
    unit TEXT NOT NULL,
    picture3 TEXT,
    Calories REAL NOT NULL
);
CREATE TABLE session (
    session_id INTEGER PRIMARY KEY,
    exercise1 INTEGER NOT NULL,
    exercise2 INTEGER NOT NULL,
    exercise3 INTEGER NOT NULL,
    exercise4 INTEGER NOT NULL,
    exercise5 INTEGER NOT NULL,
    exercise6 INTEGER NOT NULL,
    popup_id INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sessionf (
    session_id INTEGER PRIMARY KEY,
    exercise1 INTEGER NOT NULL,
    exercise2 INTEGER NOT NULL,
    exercise3 INTEGER NOT NULL,
    exercise4 INTEGER NOT NULL,
    exercise5 INTEGER NOT NULL,
    exercise6 INTEGER NOT NULL,
    popup_id INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE List (
    id INTEGER PRIMARY KEY,
    Icon TEXT NOT NULL
);
