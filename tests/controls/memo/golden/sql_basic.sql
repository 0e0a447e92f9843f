-- Листа на членови
SELECT ime, prezime FROM clenovi WHERE id = 42;
/* Коментар низ
   повеќе редови -- не е линиски */ SELECT 1
INSERT INTO uplati VALUES ('Скопје', 'It\'s', 0x1F, 1.5.3);
select "Име и презиме" from clenovi -- мали букви
избери * FROM uplati
SELECT 'отворен низ
продолжува' FROM dual
UPDATE clenovi SET iznos = iznos + 100 WHERE grad = 'Охрид';
BEGIN
  CASE WHEN a > 1 THEN 'да' ELSE 'не' END;
  BEGIN
    SELECT 12abc, 3e5, -7 FROM dual;
  END
END
REGION Пребарување
SELECT * FROM clenovi WHERE ime = 'Ана' /* 'внатре' */ AND 1 = 1
ENDREGION
-- http://example.org/members
see www.example.org, mailto:info@example.org
SELECT '/* not a comment */' FROM dual /* real
comment */ SELECT

BEGIN -- first
  SELECT NULL
END
/* at line 27
still
still
still
still
still
still
still
still
still
still
still
still
line 40 inside */ SELECT 'after'
SELECT 'line 41'
SELECT 'тест' FROM dual;
